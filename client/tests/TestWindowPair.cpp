#include "core/WindowPair.h"

#include <QtTest>

// Which geometry notices of the title bar and the body are the window
// manager's doing: the late answers to the client's own placements, in the
// order the server gave them, are not, also when the window manager put the
// window a few pixels off (then the window is asked again, allowing for the
// offset); the rest are, and the other window then goes where the pair's
// rule puts it.
class TestWindowPair : public QObject
{
    Q_OBJECT

private:
    // One step of a sequence: "ask R" (the client wants the title bar at R),
    // "shown R" (it shows the title bar it placed at R), "any" (it leaves
    // the window manager's maximised state), or "notice R" (a notice of the
    // title bar at R; "scaled-notice R" where it is scaled), where R is a key of rects, or a key and "+N", the
    // rectangle N pixels right of and below it, or a key and "/N", the
    // rectangle N pixels narrower and lower.
    static QRect rect(const QString &key)
    {
        const QStringList narrower = key.split(QLatin1Char('/'));
        if (narrower.size() > 1) {
            const int by = narrower.at(1).toInt();
            return rect(narrower.first()).adjusted(0, 0, -by, -by);
        }
        static const QHash<QString, QRect> rects{{"A", QRect(100, 60, 1380, 74)},
                                                 {"B", QRect(104, 64, 1380, 74)},
                                                 {"C", QRect(120, 80, 1380, 74)},
                                                 {"D", QRect(300, 200, 1380, 74)},
                                                 {"W", QRect(0, 0, 1366, 74)}};
        const QStringList parts = key.split(QLatin1Char('+'));
        const int off = parts.size() > 1 ? parts.at(1).toInt() : 0;
        return rects.value(parts.first()).translated(off, off);
    }

    // Plays the steps on the pair's title bar; one letter a notice: - an
    // answer, ~ an answer a few pixels off, o the window manager's own.
    static QString play(WindowPair &pair, const QStringList &steps)
    {
        QString seen;
        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("ask"))
                pair.requested(WindowPair::TitleBar, rect(words.at(1)));
            else if (words.first() == QLatin1String("shown"))
                pair.shown(WindowPair::TitleBar, rect(words.at(1)));
            else if (words.first() == QLatin1String("any"))
                pair.requestedAnyRect(WindowPair::TitleBar);
            else
                seen += QLatin1Char("-~o"[pair.noticed(WindowPair::TitleBar, rect(words.at(1)), nullptr,
                                                       words.first() == QLatin1String("scaled-notice"))]);
        }
        return seen;
    }

private slots:
    void notices_data()
    {
        QTest::addColumn<QStringList>("steps");
        // One letter a notice: o the window manager's own, - an answer, ~ an
        // answer a few pixels off, to be asked again.
        QTest::addColumn<QString>("verdicts");
        QTest::newRow("an answer") << QStringList{"ask A", "notice A"} << "-";
        QTest::newRow("a notice told as a resize and as a move")
            << QStringList{"ask A", "notice A", "notice A"} << "--";
        QTest::newRow("a drag's trail, answered late")
            << QStringList{"ask A", "ask B", "ask C", "notice A", "notice B", "notice C"} << "---";
        QTest::newRow("a trail the server merged") << QStringList{"ask A", "ask B", "ask C", "notice C"} << "-";
        QTest::newRow("an earlier place answered after a later one is the window manager's")
            << QStringList{"ask A", "ask B", "notice B", "notice A"} << "-o";
        QTest::newRow("a move by the window manager") << QStringList{"notice D"} << "o";
        QTest::newRow("the window manager's move between answers")
            << QStringList{"ask A", "notice A", "notice D", "ask B", "notice B"} << "-o-";
        QTest::newRow("moved away and back by the window manager")
            << QStringList{"ask A", "notice A", "notice D", "notice A"} << "-oo";
        QTest::newRow("a refused request leaves the later answers known")
            << QStringList{"ask A", "ask B", "notice D", "notice B"} << "o-";
        QTest::newRow("leaving the maximised state: the window manager's rectangle, then the client's")
            << QStringList{"any", "ask A", "notice D", "notice A"} << "--";
        QTest::newRow("leaving the maximised state without a rectangle of its own")
            << QStringList{"any", "ask A", "notice A", "notice W"} << "-o";
        QTest::newRow("no request pending") << QStringList{"notice A", "notice B"} << "oo";
        QTest::newRow("no request pending, a move of a few pixels")
            << QStringList{"notice A", "notice A+3"} << "oo";
        QTest::newRow("an answer a few pixels off, then the one asked again")
            << QStringList{"ask A", "notice A+3", "ask A", "notice A"} << "~-";
        QTest::newRow("the one asked again off too: left there")
            << QStringList{"ask A", "notice A+3", "ask A", "notice A+2"} << "~-";
        QTest::newRow("the offset learnt, later answers are exact")
            << QStringList{"ask A", "notice A+1", "ask A", "notice A", "ask C", "notice C"} << "~--";
        QTest::newRow("an answer far off is the window manager's move")
            << QStringList{"ask A", "notice A+30"} << "o";
        QTest::newRow("a drag's trail answered off and merged: the nearest request is the one answered")
            << QStringList{"ask A", "ask B", "notice B+3", "notice B"} << "~o";
        // A window manager rounds a scaled window's size to the steps of its
        // size hints, where it lies: less than a pixel of the client's.
        QTest::newRow("scaled, rounded a pixel narrower and lower where it was, while a move is asked")
            << QStringList{"ask A", "notice A", "ask D", "scaled-notice A/1", "notice D"} << "---";
        QTest::newRow("scaled, rounded a pixel narrower and lower where it was, nothing asked")
            << QStringList{"ask A", "notice A", "scaled-notice A/1"} << "--";
        QTest::newRow("scaled, answered a pixel narrower, then resized to the place asked")
            << QStringList{"ask A", "scaled-notice A/1", "notice A"} << "-o";
        QTest::newRow("shown where placed") << QStringList{"shown A", "notice A"} << "-";
        QTest::newRow("shown where the window manager likes: the client's place asked again")
            << QStringList{"shown A", "notice D", "ask A", "notice A"} << "~-";
        QTest::newRow("shown a few pixels off: asked again, with no offset learnt")
            << QStringList{"shown A", "notice A+3", "ask A", "notice A", "ask C", "notice C"} << "~--";
        QTest::newRow("shown off, and off again where asked once more: left there")
            << QStringList{"shown A", "notice D", "ask A", "notice D"} << "~-";
        // A window shown anew where it was just placed: one notice answers both.
        QTest::newRow("placed and shown at one place, then moved: the window manager's move")
            << QStringList{"ask A", "shown A", "notice A", "notice D"} << "-o";
        // Emptied and given back the place it had: the notice tells that
        // place again.
        QTest::newRow("placed and shown where it lay, then moved: the window manager's move")
            << QStringList{"ask A", "notice A", "ask A", "shown A", "notice A", "notice D"} << "--o";
        QTest::newRow("shown with no answer, then resized where it lies: the window manager's resize")
            << QStringList{"ask A", "shown A", "notice A/1"} << "o";
        QTest::newRow("asked for where it was last told, then moved there and back by the window manager")
            << QStringList{"ask A", "notice A", "ask A", "notice D", "notice A"} << "-oo";
        QTest::newRow("shown where it lay with no answer, resized there and back by the window manager")
            << QStringList{"ask A", "notice A", "shown A", "notice A/2", "notice A"} << "-oo";
        QTest::newRow("moved after it was shown where placed: the window manager's move")
            << QStringList{"shown A", "notice A", "notice D"} << "-o";
    }

    void notices()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, verdicts);
        WindowPair pair;
        QCOMPARE(play(pair, steps), verdicts);
    }

    // Whether a request of the client's is still to be answered after the steps.
    void awaitsAnswer_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("awaits");
        QTest::newRow("nothing asked") << QStringList{} << false;
        QTest::newRow("asked, not answered yet") << QStringList{"ask A"} << true;
        QTest::newRow("asked and answered") << QStringList{"ask A", "notice A"} << false;
        QTest::newRow("a later request overtaken by the earlier one's answer")
            << QStringList{"ask A", "ask B", "notice A"} << true;
        QTest::newRow("a trail the server merged") << QStringList{"ask A", "ask B", "notice B"} << false;
        QTest::newRow("a move by the window manager while one is asked")
            << QStringList{"ask A", "notice D"} << true;
    }

    void awaitsAnswer()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, awaits);
        WindowPair pair;
        play(pair, steps);
        QCOMPARE(pair.awaitsAnswer(WindowPair::TitleBar), awaits);
        QVERIFY(!pair.awaitsAnswer(WindowPair::Body));
    }

    // The two windows' requests and notices are kept apart.
    void eachWindowHasItsOwnAnswers()
    {
        WindowPair pair;
        pair.requested(WindowPair::Body, QRect(100, 60, 1380, 760));
        QCOMPARE(pair.noticed(WindowPair::TitleBar, QRect(100, 60, 1380, 760)), WindowPair::Moved);
        QCOMPARE(pair.noticed(WindowPair::Body, QRect(100, 60, 1380, 760)), WindowPair::Answered);
    }

    // An empty body is taken off the screen: nothing answers it, and a
    // notice of the body at its old place later is the window manager's.
    void anEmptyBodyWaitsForNoAnswer()
    {
        WindowPair pair;
        pair.requested(WindowPair::Body, QRect(100, 60, 0, 0));
        QCOMPARE(pair.noticed(WindowPair::Body, QRect(100, 60, 1, 1)), WindowPair::Moved);
    }

    // Requests nobody answers are not kept for ever: a window manager that
    // answers none leaves at most the latest ones waiting.
    void unansweredRequestsAreDroppedOldestFirst()
    {
        WindowPair pair;
        for (int i = 0; i < 200; ++i)
            pair.requested(WindowPair::TitleBar, QRect(i, 0, 1380, 74));
        QCOMPARE(pair.noticed(WindowPair::TitleBar, QRect(0, 0, 1380, 74)), WindowPair::Moved);
        QCOMPARE(pair.noticed(WindowPair::TitleBar, QRect(199, 0, 1380, 74)), WindowPair::Answered);
    }

    // A window manager that puts each window a few pixels from where it was
    // asked: the pair asks, for each window, so that it lands where wanted,
    // and tells where it was wanted when it landed off.
    void offsetsAreLearntForEachWindow()
    {
        WindowPair pair;
        const QRect wanted(100, 60, 1380, 74);
        QCOMPARE(pair.toAsk(WindowPair::TitleBar, wanted), wanted);
        pair.requested(WindowPair::TitleBar, wanted);
        QRect again;
        QCOMPARE(pair.noticed(WindowPair::TitleBar, wanted.translated(3, 2), &again), WindowPair::PlacedOff);
        QCOMPARE(again, wanted);
        QCOMPARE(pair.toAsk(WindowPair::TitleBar, wanted), wanted.translated(-3, -2));
        QCOMPARE(pair.toAsk(WindowPair::Body, wanted), wanted);
    }

    // A window manager that puts the window off again where it was asked
    // once more does not shift by a rule: its answers are no more allowed for.
    void anOffsetThatDoesNotHoldIsForgotten()
    {
        WindowPair pair;
        const QRect wanted(100, 60, 1380, 74);
        pair.requested(WindowPair::Body, wanted);
        QCOMPARE(pair.noticed(WindowPair::Body, wanted.translated(0, 5)), WindowPair::PlacedOff);
        QCOMPARE(pair.requested(WindowPair::Body, wanted), wanted.translated(0, -5));
        QCOMPARE(pair.noticed(WindowPair::Body, wanted.translated(0, 2)), WindowPair::Answered);
        QCOMPARE(pair.toAsk(WindowPair::Body, wanted), wanted);
    }

    void rule_data()
    {
        QTest::addColumn<QRect>("titleBar");
        QTest::addColumn<int>("bodyHeight");
        QTest::addColumn<QRect>("body");
        QTest::newRow("moved") << QRect(300, 200, 1380, 74) << 760 << QRect(300, 200, 1380, 760);
        QTest::newRow("made wider and taller") << QRect(10, 20, 1500, 300) << 760 << QRect(10, 20, 1500, 760);
        QTest::newRow("made narrower") << QRect(10, 20, 900, 74) << 600 << QRect(10, 20, 900, 600);
    }

    void rule()
    {
        QFETCH(QRect, titleBar);
        QFETCH(int, bodyHeight);
        QFETCH(QRect, body);
        QCOMPARE(WindowPair::bodyUnder(titleBar, bodyHeight), body);
        QCOMPARE(WindowPair::titleBarRect(body), QRect(body.topLeft(), QSize(body.width(), 74)));
    }
};

QTEST_GUILESS_MAIN(TestWindowPair)
#include "TestWindowPair.moc"
