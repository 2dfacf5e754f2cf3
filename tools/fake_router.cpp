// tavrin-fake-router: a home router on loopback that grants (or refuses)
// port mappings, for trying the host's port mapping by hand. It prints the
// two settings that point the program at it, then answers until stopped:
//
//   tavrin-fake-router [grant|refuse|silent] > router.txt
//
// Run the program in a network namespace of its own (unshare -rn) so that
// nothing else on the machine is asked.
#include "fake_router.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeRouter router;
    if (!router.ready()) {
        std::fprintf(stderr, "tavrin-fake-router: cannot listen on loopback\n");
        return 1;
    }
    const QString mood = app.arguments().value(1, QStringLiteral("grant"));
    router.natPmp = mood == QLatin1String("grant")    ? FakeRouter::Mood::Grant
                    : mood == QLatin1String("refuse") ? FakeRouter::Mood::Refuse
                                                      : FakeRouter::Mood::Silent;
    router.upnp = router.natPmp == FakeRouter::Mood::Grant ? FakeRouter::Mood::Refuse : router.natPmp;
    const tavrin::RouterAddress address = router.address();
    std::printf("routerAddress=%s\nrouterDescription=%s\n", qPrintable(address.natPmpGateway.toString()),
                qPrintable(address.upnpDescriptionUrl));
    std::fflush(stdout);
    return app.exec();
}
