#include "platform/StackingRepair.h"

#include <QtTest>

// The repair that puts the pair back together: the window that moved past
// other windows since the pair lay together takes the other along; a lower
// that was asked for and not carried out, or an order that tells nothing of
// which one moved, gets both raised.
class TestStackingRepair : public QObject
{
    Q_OBJECT

private:
    // An order, bottom first, one letter a window: l the lower window, u the
    // upper one, a to e other windows.
    static QVector<uint32_t> order(const QString &letters)
    {
        QVector<uint32_t> ids;
        for (const QChar letter : letters)
            ids << uint32_t(letter.unicode());
        return ids;
    }

private slots:
    void choose_data()
    {
        QTest::addColumn<QString>("lastGood");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("lowerAsked");
        QTest::addColumn<int>("repair");
        QTest::newRow("the upper window raised past others: the lower follows")
            << "alubc" << "albcu" << false << int(StackingRepair::RaiseBoth);
        QTest::newRow("the lower window raised over the upper: the upper is raised")
            << "alubc" << "aubcl" << false << int(StackingRepair::RaiseUpper);
        QTest::newRow("the lower window raised just over the upper: the upper is raised")
            << "alubc" << "aulbc" << false << int(StackingRepair::RaiseUpper);
        QTest::newRow("the upper window lowered below the lower: the lower follows it down")
            << "alubc" << "ulabc" << false << int(StackingRepair::LowerLower);
        QTest::newRow("the lower window lowered past others: both go down")
            << "abluc" << "labuc" << false << int(StackingRepair::LowerBoth);
        QTest::newRow("a lower not carried out: both are raised")
            << "abluc" << "labuc" << true << int(StackingRepair::RaiseBoth);
        QTest::newRow("never together yet: both are raised")
            << "" << "ulabc" << false << int(StackingRepair::RaiseBoth);
        QTest::newRow("the lower window new to the order: both are raised")
            << "aubc" << "lbauc" << false << int(StackingRepair::RaiseBoth);
        QTest::newRow("another window come between them: both are raised")
            << "alubc" << "albuc" << false << int(StackingRepair::RaiseBoth);
    }

    void choose()
    {
        QFETCH(QString, lastGood);
        QFETCH(QString, now);
        QFETCH(bool, lowerAsked);
        QFETCH(int, repair);
        QCOMPARE(int(StackingRepair::choose(order(now), order(lastGood), uint32_t('l'), uint32_t('u'), lowerAsked)),
                 repair);
    }
};

QTEST_APPLESS_MAIN(TestStackingRepair)
#include "TestStackingRepair.moc"
