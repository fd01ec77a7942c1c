/*
 * Checks the pure decisions of WindowPairRules by feeding them hand-built inputs and comparing
 * their answers, one data table for each decision. The states helper turns words such as "min+max"
 * into Qt::WindowStates, and the words helper turns the returned step flags into a fixed-order
 * sentence, so each expected set of steps reads as text. Each test row builds a fresh StateChange
 * or PairState, sets only the fields that row is about, and calls one static rule, so nothing
 * carries over from one row to the next.
 */
#include "core/WindowPairRules.h"

#include <QtTest>

// What the title bar and the body do as one window when the window manager
// acts on one of them: a minimise, a maximise, a full screen, a restore, a
// move, and the requests a task bar or a pager sends for one window.
class TestWindowPairRules : public QObject
{
    Q_OBJECT

private:
    // Window states as words: "min", "max", "full", joined by "+"; "" none.
    static Qt::WindowStates states(const QString &words)
    {
        // An unknown word finds no entry, and QHash::value then returns a zero state
        // (Qt::WindowNoState), which adds no bit to the result.
        static const QHash<QString, Qt::WindowState> byWord{
            {"min", Qt::WindowMinimized}, {"max", Qt::WindowMaximized}, {"full", Qt::WindowFullScreen}};
        // Starts with no bits set, so "" yields empty flags; rows whose before or now is "" rely
        // on this.
        Qt::WindowStates result;
        // SkipEmptyParts makes "" give no words at all; "min+max" gives the two words min and max,
        // so the result is WindowMinimized | WindowMaximized.
        for (const QString &word : words.split(QLatin1Char('+'), Qt::SkipEmptyParts))
            result |= byWord.value(word);
        return result;
    }
    // Steps as words, in the order the pair takes them.
    static QString words(WindowPairRules::Steps steps)
    {
        // A list keeps this order, which a hash would not, and the expected strings are compared
        // as exact text, so their steps must be written in this same order.
        static const QList<QPair<WindowPairRules::Step, QString>> names{
            {WindowPairRules::LeaveMinimised, "leave minimised"},
            {WindowPairRules::LeaveForeignStates, "leave foreign states"},
            {WindowPairRules::MinimisePair, "minimise the pair"},
            {WindowPairRules::StashBody, "empty the body"},
            {WindowPairRules::MinimiseQuestion, "minimise the question"},
            {WindowPairRules::UnstashBody, "give the body back"},
            {WindowPairRules::FocusQuestion, "focus the question"},
            {WindowPairRules::ToggleMaximized, "toggle the maximise"},
            {WindowPairRules::RecheckBodyState, "judge the body again"}};
        QStringList said;
        for (const auto &name : names) {
            // Each flag set in steps adds its name once; a flag with no entry here adds nothing to
            // the sentence.
            if (steps & name.first)
                said << name.second;
        }
        // With no steps set this is "", which is what rows expecting no action compare against.
        return said.join(QStringLiteral(", "));
    }

private slots:
    // Each row gives the window whose state changed, its states before and now, whether the
    // minimise holds, the pair's maximised and emptied-body flags, whether the window manager
    // sizes maximised windows, and the expected steps.
    void stateChanged_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("minimiseHolds");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("stashed");
        QTest::addColumn<bool>("managerMaximizes");
        QTest::addColumn<QString>("steps");
        // Windows are kept as int because the column is int; stateChanged turns them back with
        // WindowPair::Window.
        const int title = WindowPair::TitleBar;
        const int body = WindowPair::Body;
        QTest::newRow("the body minimised by the window manager: the title bar carries the minimise, the body is emptied")
            << body << "" << "min" << true << false << false << true << "leave minimised, minimise the pair";
        // Differs from the row above only in stashed: once the body is emptied, its minimise needs
        // no steps.
        QTest::newRow("the body minimised after the title bar's minimise emptied it: it keeps its state")
            << body << "" << "min" << true << false << true << true << "";
        QTest::newRow("the title bar minimised by the window manager: the body is emptied, the question minimised")
            << title << "" << "min" << true << false << false << true << "empty the body, minimise the question";
        // Differs from the title bar minimise above only in minimiseHolds being false, which drops
        // both steps.
        QTest::newRow("the title bar taken to a workspace out of view: no minimise of the pair")
            << title << "" << "min" << false << false << false << true << "";
        QTest::newRow("the body flagged minimised by a hide already undone: no minimise of the pair")
            << body << "" << "min" << false << false << false << true << "";
        QTest::newRow("a window minimised still: nothing more")
            << title << "min" << "min+max" << true << true << true << true << "";
        QTest::newRow("the title bar back from the task bar: the body comes back, the question takes the keys")
            << title << "min" << "" << true << false << true << true << "give the body back, focus the question";
        QTest::newRow("the body back from the minimised state: the title bar leads its return")
            << body << "min" << "" << true << false << true << true << "";
        QTest::newRow("the title bar maximised by the manager: the pair maximises, the body carries the state")
            << title << "" << "max" << true << false << false << true << "leave foreign states, toggle the maximise";
        QTest::newRow("the title bar maximised by the manager while the pair is maximised: only the state goes")
            << title << "" << "max" << true << true << false << true << "leave foreign states";
        QTest::newRow("full screen asked for the body: the pair maximises, no full screen kept")
            << body << "" << "full" << true << false << false << true << "leave foreign states, toggle the maximise";
        QTest::newRow("full screen asked for the title bar: the pair maximises, no full screen kept")
            << title << "" << "full" << true << false << false << true << "leave foreign states, toggle the maximise";
        QTest::newRow("full screen of a maximised pair's body: the pair stays maximised")
            << body << "max" << "max+full" << true << true << false << true << "leave foreign states";
        QTest::newRow("the body maximised by the manager: the pair maximises, judged again a while later")
            << body << "" << "max" << true << false << false << true << "toggle the maximise, judge the body again";
        QTest::newRow("the body restored by the manager: the pair is restored")
            << body << "max" << "" << true << true << false << true << "toggle the maximise, judge the body again";
        // Differs from the row two above only in maximized being true: the body already matches
        // the pair, so there is nothing to toggle.
        QTest::newRow("the body given the state the pair has already: judged again only")
            << body << "" << "max" << true << true << false << true << "judge the body again";
        // Same as the body maximise row but with managerMaximizes false, which drops the later
        // re-check.
        QTest::newRow("the body maximised where no manager sizes maximised windows: not judged again")
            << body << "" << "max" << true << false << false << false << "toggle the maximise";
        QTest::newRow("the title bar's state unchanged in the maximised bit: nothing")
            << title << "" << "" << true << false << false << true << "";
    }

    void stateChanged()
    {
        QFETCH(int, window);
        QFETCH(QString, before);
        QFETCH(QString, now);
        QFETCH(bool, minimiseHolds);
        QFETCH(bool, maximized);
        QFETCH(bool, stashed);
        QFETCH(bool, managerMaximizes);
        QFETCH(QString, steps);
        // A fresh change for each row; fields not set here, such as maximizedAwaited, keep their
        // defaults.
        WindowPairRules::StateChange change;
        change.window = WindowPair::Window(window);
        change.before = states(before);
        change.now = states(now);
        change.minimiseHolds = minimiseHolds;
        WindowPairRules::PairState pair;
        pair.maximized = maximized;
        pair.stashed = stashed;
        QCOMPARE(words(WindowPairRules::stateChanged(change, pair, managerMaximizes)), steps);
    }

    // The body's state read while the window manager has yet to answer the
    // maximise (or its end) the client asked of it: read before the manager
    // got to the request, it is judged again once answered, not taken as the
    // manager's own doing.
    void stateReadBeforeTheAnswer_data()
    {
        // "max" means a maximise is awaited, "normal" means its end is awaited, and an empty word
        // leaves maximizedAwaited unset.
        QTest::addColumn<QString>("awaited");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("managerMaximizes");
        QTest::addColumn<QString>("steps");
        // Without the awaited maximise this change, max to none on a maximised pair, would also
        // toggle the maximise, as the body restore row in stateChanged does.
        QTest::newRow("maximise asked, the body read without it (full screen left first): judged again only")
            << "max" << "max" << "" << true << true << "judge the body again";
        QTest::newRow("the end of the maximise asked, the body read maximised still: judged again only")
            << "normal" << "" << "max" << false << true << "judge the body again";
    }

    void stateReadBeforeTheAnswer()
    {
        QFETCH(QString, awaited);
        QFETCH(QString, before);
        QFETCH(QString, now);
        QFETCH(bool, maximized);
        QFETCH(bool, managerMaximizes);
        QFETCH(QString, steps);
        WindowPairRules::StateChange change;
        change.window = WindowPair::Body;
        change.before = states(before);
        change.now = states(now);
        // Only "max" gives true, so "normal" sets maximizedAwaited to false rather than leaving it
        // unset.
        if (!awaited.isEmpty())
            change.maximizedAwaited = awaited == QLatin1String("max");
        WindowPairRules::PairState pair;
        pair.maximized = maximized;
        QCOMPARE(words(WindowPairRules::stateChanged(change, pair, managerMaximizes)), steps);
    }

    void foreignStates_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("foreign");
        // The title bar gives up both full screen and the maximised state, while the body keeps
        // the maximised state; only full screen is foreign to it.
        QTest::newRow("the title bar leaves full screen and the maximised state") << int(WindowPair::TitleBar)
                                                                                 << "max+full";
        QTest::newRow("the body keeps the maximised state it carries for the pair") << int(WindowPair::Body) << "full";
    }

    void foreignStates()
    {
        QFETCH(int, window);
        QFETCH(QString, foreign);
        QCOMPARE(WindowPairRules::foreignStates(WindowPair::Window(window)), states(foreign));
    }

    // The expected answer is true when the body's maximised bit differs from the pair's, unless
    // the body is emptied or minimised.
    void bodyStateSettled_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("stashed");
        QTest::addColumn<bool>("toggles");
        // Body "max" and pair maximised agree, so there is nothing to toggle.
        QTest::newRow("the manager gave the maximised state back: the pair stays maximised") << "max" << true << false
                                                                                            << false;
        // Body "" against a maximised pair disagree, so the answer is true.
        QTest::newRow("the manager left the body restored: the pair is restored") << "" << true << false << true;
        QTest::newRow("the manager left the body maximised: the pair maximises") << "max" << false << false << true;
        // Same as the restored row but with the body emptied, which turns the answer to false.
        QTest::newRow("an emptied body's state is no one's") << "" << true << true << false;
        QTest::newRow("a minimised body's state is no one's") << "min" << true << false << false;
    }

    void bodyStateSettled()
    {
        QFETCH(QString, body);
        QFETCH(bool, maximized);
        QFETCH(bool, stashed);
        QFETCH(bool, toggles);
        WindowPairRules::PairState pair;
        pair.maximized = maximized;
        pair.stashed = stashed;
        QCOMPARE(WindowPairRules::bodyStateSettled(states(body), pair), toggles);
    }

    void relaysToOther_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("request");
        QTest::addColumn<bool>("otherShown");
        QTest::addColumn<bool>("relayed");
        const int title = WindowPair::TitleBar;
        const int body = WindowPair::Body;
        // The request values are stored as int to fit the column and cast back with
        // WindowPairRules::Request.
        const int minimise = WindowPairRules::MinimiseAsked;
        const int maximise = WindowPairRules::MaximiseAsked;
        QTest::newRow("a minimise asked for the body minimises the title bar") << body << minimise << true << true;
        // With otherShown false the same minimise is not passed on.
        QTest::newRow("a minimise asked for the body of a minimised title bar: nothing more")
            << body << minimise << false << false;
        QTest::newRow("a minimise asked for the title bar: the manager takes the body along")
            << title << minimise << true << false;
        QTest::newRow("a maximise asked for the title bar goes to the body") << title << maximise << true << true;
        QTest::newRow("a maximise asked for the body: the body carries it") << body << maximise << true << false;
    }

    void relaysToOther()
    {
        QFETCH(int, window);
        QFETCH(int, request);
        QFETCH(bool, otherShown);
        QFETCH(bool, relayed);
        QCOMPARE(WindowPairRules::relaysToOther(WindowPair::Window(window), WindowPairRules::Request(request),
                                                otherShown),
                 relayed);
    }

    void moved_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("heldMaximized");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("lookedAgain");
        QTest::addColumn<int>("follow");
        const int title = WindowPair::TitleBar;
        const int body = WindowPair::Body;
        // The title bar has the fixed title bar height, while the page is a tall body at the same
        // place, so translated copies of each stand for a plain move.
        const QRect titleBar(8, 40, 1348, WindowPair::kTitleBarHeight);
        const QRect page(8, 40, 1348, 600);
        QTest::newRow("the title bar moved by the manager: the body follows")
            << title << titleBar.translated(30, 20) << false << false << false << int(WindowPairRules::OtherFollows);
        QTest::newRow("the body moved by the manager: the title bar follows")
            << body << page.translated(30, 20) << false << false << false << int(WindowPairRules::OtherFollows);
        // heldMaximized means the window manager holds this window maximised; for the body the
        // title bar is put over its top rather than following it.
        QTest::newRow("the body the manager holds maximised resized: the title bar goes over its top")
            << body << QRect(0, 0, 1366, 744) << true << true << false << int(WindowPairRules::TitleBarOverBody);
        QTest::newRow("the title bar the manager holds maximised moved: it follows the body")
            << title << QRect(0, 0, 1366, 744) << true << true << false << int(WindowPairRules::Stay);
        QTest::newRow("a window of the maximised pair dragged: the pair goes back to its area")
            << title << titleBar.translated(30, 20) << false << true << false
            << int(WindowPairRules::BackToMaximizedArea);
        // A title bar grown to the area's full height could be a step of a maximise, so the answer
        // waits; the next row, with lookedAgain true, gives OtherFollows for the same rectangle.
        QTest::newRow("the title bar made full height by a manager maximising in steps: looked at again later")
            << title << QRect(8, 0, 1348, 744) << false << false << false << int(WindowPairRules::LookAgainLater);
        QTest::newRow("the title bar still full height when looked at again: the body follows")
            << title << QRect(8, 0, 1348, 744) << false << false << true << int(WindowPairRules::OtherFollows);
        // Unlike the title bar's full-height case, a body resize is followed at once.
        QTest::newRow("the body resized by the manager: the title bar follows at once")
            << body << QRect(8, 40, 1348, 300) << false << false << false << int(WindowPairRules::OtherFollows);
    }

    void moved()
    {
        QFETCH(int, window);
        QFETCH(QRect, rect);
        QFETCH(bool, heldMaximized);
        QFETCH(bool, maximized);
        QFETCH(bool, lookedAgain);
        QFETCH(int, follow);
        WindowPairRules::PairState pair;
        pair.maximized = maximized;
        // The returned enum is cast to int to match the follow column.
        QCOMPARE(int(WindowPairRules::moved(WindowPair::Window(window), rect, heldMaximized, pair, lookedAgain)),
                 follow);
    }

    // The body maximised in steps, each followed by the title bar: where the
    // answer to an earlier request of the title bar lands.
    void titleBarAskedAgain_data()
    {
        QTest::addColumn<QRect>("titleBar");
        QTest::addColumn<bool>("answerAwaited");
        QTest::addColumn<QRect>("body");
        QTest::addColumn<bool>("bodyHeldMaximized");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("askedAgain");
        // The maximised area; the test passes the same rectangle to the rule, so the two must stay
        // equal.
        const QRect area(0, 0, 1366, 744);
        const QRect over(0, 0, 1366, WindowPair::kTitleBarHeight);
        // This rectangle is 8 pixels in from the area on each side, unlike over, so it stands for
        // the body's earlier step.
        const QRect earlierStep(8, 0, 1348, WindowPair::kTitleBarHeight);
        QTest::newRow("a late answer leaves the title bar at the body's earlier step: asked over the body again")
            << earlierStep << false << area << true << true << true;
        QTest::newRow("the title bar over the maximised body: nothing asked")
            << over << false << area << true << true << false;
        QTest::newRow("another request for the title bar unanswered: its answer is awaited")
            << earlierStep << true << area << true << true << false;
        // The body is not yet equal to the area, so the title bar is not asked again.
        QTest::newRow("the body not yet on the maximised area: its last step is awaited")
            << earlierStep << false << QRect(8, 0, 1348, 744) << true << true << false;
        QTest::newRow("the body not held maximised: nothing asked")
            << earlierStep << false << area << false << true << false;
        QTest::newRow("the pair not maximised: nothing asked")
            << earlierStep << false << area << true << false << false;
    }

    void titleBarAskedAgain()
    {
        QFETCH(QRect, titleBar);
        QFETCH(bool, answerAwaited);
        QFETCH(QRect, body);
        QFETCH(bool, bodyHeldMaximized);
        QFETCH(bool, maximized);
        QFETCH(bool, askedAgain);
        WindowPairRules::PairState pair;
        pair.maximized = maximized;
        // The last rectangle must equal area in the data function, or the row expecting askedAgain
        // would fail.
        QCOMPARE(WindowPairRules::titleBarAskedAgain(titleBar, answerAwaited, body, bodyHeldMaximized,
                                                     QRect(0, 0, 1366, 744), pair),
                 askedAgain);
    }
};

// Runs with no application object; the tests only call static rules on plain structs and
// rectangles.
QTEST_APPLESS_MAIN(TestWindowPairRules)
#include "TestWindowPairRules.moc"
