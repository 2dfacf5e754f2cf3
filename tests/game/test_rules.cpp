// Records, board geometry and the rules engine.
#include "dice.h"
#include "geometry.h"
#include "records.h"
#include "rules.h"
#include "scheduler.h"

#include <QTest>

using namespace tavrin;

class TestRules : public QObject {
    Q_OBJECT
private slots:
    // Compares the composed title with the exact expected text, so any change to its name or
    // number fails here.
    void appTitle() { QCOMPARE(composeAppTitle(), QStringLiteral("Tavrin 1.2.43")); }
};

// Runs the slots under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
