// One copy of the program per user: a second copy started while one runs
// refuses with its message and ends; separate runtime directories do not
// meet; a lock left by a killed copy does not block the next start.
#include "instance_guard.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;

namespace {

// A copy of the program, headless, with `runtimeDir` as its runtime directory.
struct Copy {
    QProcess process;

    explicit Copy(const QString &runtimeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QString::fromLatin1(HeadlessGuardVariable), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TAVRIN_PROGRAM), {});
        process.waitForStarted(10000);
    }
    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    bool running() const { return process.state() == QProcess::Running; }
};

QString lockIn(const QTemporaryDir &dir)
{
    return InstanceGuard(dir.path()).lockPath();
}

// The process id written into a lock file.
qint64 lockOwner(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().trimmed().toLongLong();
}

// Waits until `copy` has taken the lock at `path`.
bool holdsLock(Copy &copy, const QString &path)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && copy.running()) {
        if (lockOwner(path) == copy.process.processId())
            return true;
        QTest::qWait(20);
    }
    return false;
}

} // namespace

class TestInstanceGuard : public QObject {
    Q_OBJECT
private slots:
    void guardWithinOneProcess();
    void secondCopyRefusesAndEnds();
    void separateRuntimeDirectoriesEachRunACopy();
    void lockOfKilledCopyDoesNotBlock();
};

void TestInstanceGuard::guardWithinOneProcess()
{
    QTemporaryDir dir;
    InstanceGuard first(dir.path());
    QVERIFY(first.acquire());
    QVERIFY(first.acquire()); // asking again keeps the lock
    InstanceGuard second(dir.path());
    QVERIFY(!second.acquire());
    QTemporaryDir other;
    InstanceGuard elsewhere(other.path());
    QVERIFY(elsewhere.acquire());
}

void TestInstanceGuard::secondCopyRefusesAndEnds()
{
    QTemporaryDir dir;
    Copy first(dir.path());
    QVERIFY(holdsLock(first, lockIn(dir)));

    Copy second(dir.path());
    QVERIFY(second.process.waitForFinished(20000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), AlreadyRunningExitCode);
    QVERIFY(QString::fromUtf8(second.process.readAllStandardError()).contains(alreadyRunningText()));

    // The running copy is not disturbed.
    QVERIFY(first.running());
    QCOMPARE(lockOwner(lockIn(dir)), first.process.processId());
}

void TestInstanceGuard::separateRuntimeDirectoriesEachRunACopy()
{
    QTemporaryDir dirA;
    QTemporaryDir dirB;
    Copy a(dirA.path());
    Copy b(dirB.path());
    QVERIFY(holdsLock(a, lockIn(dirA)));
    QVERIFY(holdsLock(b, lockIn(dirB)));
    QVERIFY(!b.process.waitForFinished(500));
    QVERIFY(a.running());
}

void TestInstanceGuard::lockOfKilledCopyDoesNotBlock()
{
    QTemporaryDir dir;
    const QString lock = lockIn(dir);
    {
        Copy crashed(dir.path());
        QVERIFY(holdsLock(crashed, lock));
        crashed.process.kill(); // no chance to remove its lock
        QVERIFY(crashed.process.waitForFinished(5000));
    }
    QVERIFY(QFile::exists(lock));

    Copy next(dir.path());
    QVERIFY(holdsLock(next, lock));
    QVERIFY(!next.process.waitForFinished(500));
    QVERIFY(next.running());
}

QTEST_MAIN(TestInstanceGuard)
#include "test_instance_guard.moc"
