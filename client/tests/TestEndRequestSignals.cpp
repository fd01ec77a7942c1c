/*
 * Runs sequences of end signals through one EndRequestSignals and checks each answer in turn. Each
 * data row gives the signals in the order received and the answers expected. In the shown rows,
 * the first SIGTERM or SIGHUP runs the exit, the other signal next is the same request, and a
 * signal received twice ends at once.
 */
#include "core/EndRequestSignals.h"

#include <QtTest>

#include <csignal>

// Lets QTest::addColumn and QFETCH carry a QVector of answers as row data.
Q_DECLARE_METATYPE(QVector<EndRequestSignals::Answer>)

namespace {
// Turns answers into words so a failed QCOMPARE prints readable lists; any value other than
// RunExit or SameRequest reads as "end at once".
QStringList named(const QVector<EndRequestSignals::Answer> &answers)
{
    QStringList names;
    for (const EndRequestSignals::Answer answer : answers)
        names << (answer == EndRequestSignals::Answer::RunExit       ? QStringLiteral("run the exit")
                  : answer == EndRequestSignals::Answer::SameRequest ? QStringLiteral("the same request")
                                                                     : QStringLiteral("end at once"));
    return names;
}
} // namespace

// The signals by which the system asks the client to end, in the order the
// client reads them, and what each one asks of it.
class TestEndRequestSignals : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        using Answer = EndRequestSignals::Answer;
        QTest::addColumn<QVector<int>>("received");
        QTest::addColumn<QVector<Answer>>("answers");

        QTest::newRow("SIGTERM") << QVector<int>{SIGTERM} << QVector<Answer>{Answer::RunExit};
        QTest::newRow("SIGHUP") << QVector<int>{SIGHUP} << QVector<Answer>{Answer::RunExit};
        // systemd's stop of a session, in either order read.
        QTest::newRow("SIGTERM then SIGHUP")
            << QVector<int>{SIGTERM, SIGHUP} << QVector<Answer>{Answer::RunExit, Answer::SameRequest};
        QTest::newRow("SIGHUP then SIGTERM")
            << QVector<int>{SIGHUP, SIGTERM} << QVector<Answer>{Answer::RunExit, Answer::SameRequest};
        QTest::newRow("a second SIGTERM")
            << QVector<int>{SIGTERM, SIGTERM} << QVector<Answer>{Answer::RunExit, Answer::EndAtOnce};
        QTest::newRow("a second SIGHUP")
            << QVector<int>{SIGHUP, SIGHUP} << QVector<Answer>{Answer::RunExit, Answer::EndAtOnce};
        // Once both signals have come, a third of either kind ends at once: {SIGTERM, SIGHUP,
        // SIGTERM} gives RunExit, SameRequest, EndAtOnce.
        QTest::newRow("SIGTERM again after SIGTERM then SIGHUP")
            << QVector<int>{SIGTERM, SIGHUP, SIGTERM}
            << QVector<Answer>{Answer::RunExit, Answer::SameRequest, Answer::EndAtOnce};
        QTest::newRow("SIGHUP again after SIGTERM then SIGHUP")
            << QVector<int>{SIGTERM, SIGHUP, SIGHUP}
            << QVector<Answer>{Answer::RunExit, Answer::SameRequest, Answer::EndAtOnce};
    }

    void answers()
    {
        QFETCH(QVector<int>, received);
        QFETCH(QVector<EndRequestSignals::Answer>, answers);
        // A fresh object for each row, so no row's signals carry over into the next.
        EndRequestSignals requests;
        QVector<EndRequestSignals::Answer> given;
        for (const int signalNumber : received)
            given << requests.answer(signalNumber);
        QCOMPARE(named(given), named(answers));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEndRequestSignals)
#include "TestEndRequestSignals.moc"
