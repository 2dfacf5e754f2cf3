// Fuzzes what a router can answer to the port mapper's HTTP requests: the
// reply is split into its body, read as a device description, and the
// control URL it names is built. Nothing may crash, read out of bounds or
// come out larger than its bounds.
#include "port_mapping/router_clients.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray body = tavrin::router::httpBody(reply);
    if (body.size() > reply.size())
        std::abort();
    for (const QByteArray &input : {body, reply}) {
        const auto service = tavrin::router::gatewayService(input, "http://192.0.2.1:5000/rootDesc.xml");
        if (service.controlUrl.size() > 4096 || service.serviceType.size() > 4096)
            std::abort();
    }
    return 0;
}
