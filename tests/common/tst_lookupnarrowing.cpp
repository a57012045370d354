// A lookup combo's list narrows as the user types, driven with keys and clicks as a user
// would: what the list offers for a typed text, and how an item is taken or left.

#include "common/lookupcombo.h"
#include "common/lookupnarrowing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Codes are padded to ten characters before '|', except one longer code that is kept whole. The
// names mix Chinese and Latin text.
const QStringList kItems{QStringLiteral("CK01      |面料仓库"),        QStringLiteral("CK07      |广州中转仓库"),
                         QStringLiteral("GYS-2026-000015|广州旗舰店"), QStringLiteral("CK12      |长江辅料仓库"),
                         QStringLiteral("CK20      |Nike Store"),      QStringLiteral("CK30      |重庆分店")};

class LookupNarrowingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        m_combo = new QComboBox(&m_window);
        m_combo->setObjectName(QStringLiteral("cmbFilter(0)"));
        m_combo->setEditable(true);
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        // With no insert on Return and no completer of the combo's own, the narrowing's completer
        // is the only thing that offers or takes items.
        m_combo->setCompleter(nullptr);
        m_combo->addItems(kItems);
        m_combo->setCurrentIndex(-1);
        // Starting with no current item and empty text means every offer comes from typing.
        m_combo->setEditText(QString());
        layout->addWidget(m_combo);
        // A second field gives focus somewhere else to go.
        layout->addWidget(new QLineEdit(&m_window));
        // The returned pointer is kept to reach the completer and its popup.
        m_narrowing = common::LookupNarrowing::Attach(*m_combo);
        m_window.resize(300, 200);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        m_combo->lineEdit()->setFocus();
    }

    // This is the completer's popup, not the combo's own view.
    QAbstractItemView* popup() const { return m_narrowing->Completer()->popup(); }
    QStringList offered() const
    {
        QStringList texts;
        const QAbstractItemModel* model = popup()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
    // ASCII as keys; anything else as an input method commits it (Chinese, full-width letters).
    void typeKeys(const QString& text)
    {
        for (const QChar c : text) {
            // keyClick takes a char, so only ASCII is typed as keys. Every other character arrives
            // as a one-character input method commit.
            if (c.unicode() < 128) {
                QTest::keyClick(m_combo->lineEdit(), char(c.unicode()));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(m_combo->lineEdit(), &commit);
            }
        }
    }

    QWidget m_window;
    QComboBox* m_combo = nullptr;
    common::LookupNarrowing* m_narrowing = nullptr;
};

struct OfferCase {
    const char* typed;
    std::vector<int> items; // rows of kItems offered, in list order
};

class LookupNarrowingOffers : public LookupNarrowingTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(LookupNarrowingOffers, TypingOffersTheItemsThatContainTheText)
{
    const OfferCase& c = GetParam();
    typeKeys(QString::fromUtf8(c.typed));
    QStringList expected;
    for (int row : c.items)
        expected << kItems[row];
    EXPECT_EQ(offered(), expected) << c.typed;
    // The popup is visible exactly when something is offered.
    EXPECT_EQ(popup()->isVisible(), !expected.isEmpty()) << c.typed;
    // The text stays as typed: the list only offers.
    EXPECT_EQ(m_combo->currentText(), QString::fromUtf8(c.typed));
}

// Matching ignores case and character width, and finds text anywhere in a code or name. It also
// accepts letters of a name's Chinese reading, whole or as initials. Where a character has two
// readings either one matches, so cj and zj both offer row 3. Offers keep the list order.
INSTANTIATE_TEST_SUITE_P(Table, LookupNarrowingOffers,
                         ::testing::Values(OfferCase{"gz", {1, 2}}, OfferCase{"GZ", {1, 2}},
                                           OfferCase{"ｇｚｑｊｄ", {2}}, OfferCase{"guangzhou", {1, 2}},
                                           OfferCase{"cj", {3}}, OfferCase{"zj", {3}}, OfferCase{"cq", {5}},
                                           OfferCase{"zq", {2, 5}}, OfferCase{"面料", {0}}, OfferCase{"ck0", {0, 1}},
                                           OfferCase{"2026-0000", {2}}, OfferCase{"nike", {4}},
                                           OfferCase{"ck", {0, 1, 3, 4, 5}}, OfferCase{"xyz", {}}));

TEST_F(LookupNarrowingTest, DownAndReturnTakeAnItemAsChoosingItFromTheListDoes)
{
    QSignalSpy activated(m_combo, &QComboBox::activated);
    typeKeys(QStringLiteral("gz"));
    ASSERT_TRUE(popup()->isVisible());
    QTest::keyClick(popup(), Qt::Key_Down);
    // Two downs reach the second offer, which is row 2 of the combo.
    QTest::keyClick(popup(), Qt::Key_Down);
    // Moving through the list leaves the typed text alone.
    EXPECT_EQ(m_combo->currentText(), QStringLiteral("gz"));
    QTest::keyClick(popup(), Qt::Key_Return);
    EXPECT_FALSE(popup()->isVisible());
    ASSERT_EQ(activated.size(), 1);
    // The popup row is mapped back to the combo's own index, and activated fires once, as a choice
    // from the combo's list would.
    EXPECT_EQ(activated[0][0].toInt(), 2);
    EXPECT_EQ(m_combo->currentIndex(), 2);
    EXPECT_EQ(m_combo->currentText(), kItems[2]);
    // The whole code is the key, never one cut to the list's width.
    EXPECT_EQ(common::GetComboKey(m_combo->currentText()), QStringLiteral("GYS-2026-000015"));
}

TEST_F(LookupNarrowingTest, AClickTakesAnItem)
{
    QSignalSpy activated(m_combo, &QComboBox::activated);
    typeKeys(QStringLiteral("cj"));
    ASSERT_TRUE(popup()->isVisible());
    // The first offer for cj is row 3 of the combo.
    const QRect item = popup()->visualRect(popup()->model()->index(0, 0));
    QTest::mouseClick(popup()->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toInt(), 3);
    EXPECT_EQ(m_combo->currentText(), kItems[3]);
}

TEST_F(LookupNarrowingTest, EscClosesTheListAndKeepsTheTypedText)
{
    QSignalSpy activated(m_combo, &QComboBox::activated);
    typeKeys(QStringLiteral("gz"));
    ASSERT_TRUE(popup()->isVisible());
    QTest::keyClick(popup(), Qt::Key_Escape);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(m_combo->currentText(), QStringLiteral("gz"));
    EXPECT_EQ(activated.size(), 0);
    // Typing on narrows again; clearing the text closes the list.
    typeKeys(QStringLiteral("q"));
    // Typing q after Esc makes the text gzq, which only row 2 contains.
    EXPECT_EQ(offered(), QStringList{kItems[2]});
    m_combo->lineEdit()->selectAll();
    // Clearing the text closes the list without taking an item.
    QTest::keyClick(m_combo->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(activated.size(), 0);
}

TEST_F(LookupNarrowingTest, TheListOpensAtLeastAsWideAsTheCombosOwn)
{
    typeKeys(QStringLiteral("ck"));
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_GE(popup()->width(), m_combo->width());
    EXPECT_GE(popup()->width(), m_combo->view()->minimumWidth());
    // The popup is at least as wide as the combo and its view's minimum width, and it uses the
    // view's font.
    EXPECT_EQ(popup()->font(), m_combo->view()->font());
}

} // namespace
