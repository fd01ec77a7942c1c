#include "platform/SharedWindowStates.h"

#include <QtTest>

// The workspace and the sticky, above and below states the pair shares: the
// window whose state changed by itself leads and the other is asked for the
// same; an answer is no change of its own; a withdrawn window stops the
// sharing; what the window manager refused or answered otherwise is asked
// again at the leading window's next change.
class TestSharedWindowStates : public QObject
{
    Q_OBJECT

private:
    struct Step
    {
        SharedWindowStates::Reading upper;
        SharedWindowStates::Reading lower;
        SharedWindowStates::Window noticedLast;
    };

    // "t1 b0" or "b1 t0": the workspace of each window, the first named
    // noticed last; "t- b0": the title bar withdrawn.
    static Step step(const QString &text)
    {
        Step s;
        const QStringList parts = text.split(QLatin1Char(' '));
        s.noticedLast = parts.first().startsWith(QLatin1Char('t')) ? SharedWindowStates::Upper
                                                                    : SharedWindowStates::Lower;
        for (const QString &part : parts) {
            SharedWindowStates::Reading &reading = part.startsWith(QLatin1Char('t')) ? s.upper : s.lower;
            reading.held = part.at(1) != QLatin1Char('-');
            if (!reading.held)
                continue; // the window manager gives a withdrawn window none
            reading.values[SharedWindowStates::Workspace] = part.mid(1).toInt();
            for (SharedWindowStates::State state :
                 {SharedWindowStates::Sticky, SharedWindowStates::Above, SharedWindowStates::Below})
                reading.values[state] = 0;
        }
        return s;
    }

    // The requests one step makes: "t1" asks the title bar for workspace 1,
    // "b0" the body for workspace 0; empty when nothing is asked.
    static QString asked(const QVector<SharedWindowStates::Request> &requests)
    {
        QStringList texts;
        for (const SharedWindowStates::Request &request : requests) {
            if (request.state != SharedWindowStates::Workspace)
                return QStringLiteral("a request of another state");
            texts << QStringLiteral("%1%2")
                         .arg(request.window == SharedWindowStates::Upper ? QLatin1Char('t') : QLatin1Char('b'))
                         .arg(request.value);
        }
        return texts.join(QLatin1Char(' '));
    }

private slots:
    void asksTheOtherWindow_data()
    {
        QTest::addColumn<QStringList>("readings");
        // What each reading asks, "|" apart.
        QTest::addColumn<QString>("requests");
        QTest::newRow("the title bar's change is asked of the body")
            << QStringList{"t0 b0", "t1 b0", "b1 t1"} << "|b1|";
        QTest::newRow("the body's change is asked of the title bar")
            << QStringList{"t0 b0", "b1 t0", "t1 b1"} << "|t1|";
        QTest::newRow("nothing asked before both are held")
            << QStringList{"t- b0", "t1 b0"} << "|";
        QTest::newRow("a withdrawn window stops the sharing")
            << QStringList{"t0 b0", "t- b0", "b1 t-", "t1 b1"} << "|||";
        QTest::newRow("an ask refused, then the change undone, is not asked")
            << QStringList{"t0 b0", "t1 b0", "t1 b0", "t0 b0"} << "|b1||";
        QTest::newRow("an ask refused is asked again at the leading window's next change")
            << QStringList{"t0 b0", "t1 b0", "t0 b0", "t1 b0"} << "|b1||b1";
        QTest::newRow("an ask answered otherwise leads, and is asked again at the other window's next change")
            << QStringList{"t0 b0", "t1 b0", "b2 t1", "t2 b2", "t1 b2"} << "|b1|t2||b1";
        QTest::newRow("a late answer to an earlier ask is the answer, and the newer value is asked")
            << QStringList{"t0 b0", "t1 b0", "t0 b0", "b1 t0", "b0 t0"} << "|b1||b0|";
        QTest::newRow("both changed by themselves: the one noticed last leads")
            << QStringList{"t0 b0", "b1 t1", "t0 b1"} << "||b0";
    }

    void asksTheOtherWindow()
    {
        QFETCH(QStringList, readings);
        QFETCH(QString, requests);
        SharedWindowStates states;
        QStringList made;
        for (const QString &reading : readings) {
            const Step s = step(reading);
            made << asked(states.read(s.upper, s.lower, s.noticedLast));
        }
        QCOMPARE(made.join(QLatin1Char('|')), requests);
    }
};

QTEST_APPLESS_MAIN(TestSharedWindowStates)
#include "TestSharedWindowStates.moc"
