// What the component's own windows look like to a user, whatever the host's locale and
// platform: Han characters in Simplified Chinese forms, a date picker that drops down a month
// calendar, and an error box in Chinese with a stop icon and a close box only.

#include "entry/dispatch.h"
#include "forms/chinesefontcheck.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "forms/twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The families the glyphs of `text` are drawn from in `font`, in the order of the runs.
QStringList glyphFamilies(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

// --- Simplified Chinese glyphs -----------------------------------------------------------

// Run in a child process under the C.UTF-8 locale (CI's and Debian's default), where the
// system's fallback for Han characters is a Japanese font.
TEST(ChineseGlyphs, ADialogsLabelDrawsHanCharactersFromASimplifiedChineseFontUnderCUtf8)
{
    if (!forms::HasChineseFont())
        GTEST_SKIP() << "no Chinese font installed";
    if (qEnvironmentVariableIsEmpty("QIV_GLYPH_CHILD")) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QIV_GLYPH_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("LANGUAGE"));
        child.setProcessEnvironment(environment);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral(
                "--gtest_filter=ChineseGlyphs.ADialogsLabelDrawsHanCharactersFromASimplifiedChineseFontUnderCUtf8")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    const QStringList simplified = forms::SimplifiedChineseFamilies();
    ASSERT_FALSE(simplified.isEmpty());
    // The bill dialog's own label, as it is drawn: "直" differs between the Simplified
    // Chinese and the Japanese forms.
    const entry::DispatchEntry* bill = entry::FindDispatchEntry(0);
    ASSERT_NE(bill, nullptr);
    std::unique_ptr<entry::DialogForm> form = bill->make(bill->form);
    ASSERT_NE(form, nullptr);
    auto* label = form->findChild<QLabel*>(QStringLiteral("labFilter(0)"));
    ASSERT_NE(label, nullptr);
    label->setText(QStringLiteral("直营店:"));
    const QStringList families = glyphFamilies(label->text(), label->font());
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : families)
        if (family.contains(QLatin1String("CJK")) || family.contains(QLatin1String("Han")))
            EXPECT_TRUE(simplified.contains(family)) << family.toStdString();
    EXPECT_TRUE(simplified.contains(glyphFamilies(QStringLiteral("直营"), label->font()).value(0)))
        << glyphFamilies(QStringLiteral("直营"), label->font()).join(QLatin1Char(',')).toStdString();
    // A combo's list is a window of its own: it draws its items in the same forms.
    auto* combo = form->findChild<QComboBox*>(QStringLiteral("cmbFilter(0)"));
    ASSERT_NE(combo, nullptr);
    combo->addItem(QStringLiteral("直营"));
    EXPECT_TRUE(simplified.contains(glyphFamilies(QStringLiteral("直营"), combo->view()->font()).value(0)))
        << glyphFamilies(QStringLiteral("直营"), combo->view()->font()).join(QLatin1Char(',')).toStdString();
    // Latin letters and digits keep the font's own family; the host's font is not touched.
    EXPECT_EQ(glyphFamilies(QStringLiteral("A1"), label->font()),
              glyphFamilies(QStringLiteral("A1"), QApplication::font()));
    for (const QString& family : simplified)
        EXPECT_FALSE(QApplication::font().families().contains(family)) << family.toStdString();
}

// --- the date picker's calendar ------------------------------------------------------------

class DateDropDown : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_edit.resize(forms::TwipsToPixelsX(1455), forms::TwipsToPixelsY(300));
        m_edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
        m_date = m_edit.DateField();
        m_date->setFocus();
    }
    void TearDown() override
    {
        if (QCalendarWidget* calendar = m_edit.Calendar())
            calendar->hide();
    }

    forms::NullableDateEdit m_edit;
    QDateEdit* m_date = nullptr;
};

TEST_F(DateDropDown, AltDownOpensAMonthCalendarOnTheDateShownAndEscapeChangesNothing)
{
    m_edit.SetValue(QDate(2026, 12, 13));
    QSignalSpy spy(&m_edit, &forms::NullableDateEdit::valueChanged);
    QTest::keyClick(m_date, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = m_edit.Calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->objectName(), QStringLiteral("calendar"));
    EXPECT_TRUE(calendar->isWindow());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 13));
    EXPECT_EQ(calendar->monthShown(), 12);
    // It drops down below the picker.
    EXPECT_GE(calendar->geometry().top(), m_edit.mapToGlobal(QPoint(0, m_edit.height())).y() - 1);

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : calendar, Qt::Key_Escape);
    EXPECT_EQ(m_edit.Calendar(), nullptr);
    EXPECT_EQ(m_edit.Value(), QDate(2026, 12, 13));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DateDropDown, ADayChosenInTheCalendarBecomesTheDateAndTicksTheBox)
{
    struct Case {
        const char* what;
        QDate before; // invalid: the picker holds no date
        bool byClick; // a click on the day, else Enter on it
    };
    const Case cases[] = {
        {"ticked, Enter", QDate(2026, 12, 13), false},
        {"unticked, Enter", QDate(), false},
        {"ticked, click", QDate(2026, 12, 13), true},
    };
    for (const Case& c : cases) {
        m_edit.SetValue(QDate(2026, 12, 13));
        m_edit.SetValue(c.before);
        QSignalSpy spy(&m_edit, &forms::NullableDateEdit::valueChanged);
        if (c.byClick)
            QTest::mouseClick(m_edit.DropDownButton(), Qt::LeftButton);
        else
            QTest::keyClick(m_date, Qt::Key_F4);
        QCalendarWidget* calendar = m_edit.Calendar();
        ASSERT_NE(calendar, nullptr) << c.what;
        const QDate chosen(2026, 12, 2);
        if (c.byClick) {
            calendar->setSelectedDate(chosen);
            emit calendar->clicked(chosen); // as the day's cell is clicked
        } else {
            calendar->setSelectedDate(chosen);
            QWidget* cells = calendar->findChild<QAbstractItemView*>();
            ASSERT_NE(cells, nullptr);
            QTest::keyClick(cells, Qt::Key_Return);
        }
        EXPECT_EQ(m_edit.Calendar(), nullptr) << c.what;
        EXPECT_EQ(m_edit.Value(), chosen) << c.what;
        EXPECT_TRUE(m_edit.CheckBox()->isChecked()) << c.what;
        EXPECT_FALSE(m_date->isReadOnly()) << c.what;
        EXPECT_EQ(spy.count(), 1) << c.what;
    }
}

TEST_F(DateDropDown, TheWholeDateStaysReadableBesideTheCheckBoxAndTheArrow)
{
    m_edit.SetValue(QDate(2026, 12, 13));
    QLineEdit* field = m_date->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    const QMargins margins = field->textMargins();
    constexpr int kLineEditMargins = 2 * 2; // the line edit's own blank beside its text
    const int room = field->width() - margins.left() - margins.right() - kLineEditMargins;
    EXPECT_GE(room, field->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-13")));
    // The arrow lies inside the field, right of the text, clear of the check box.
    const QRect arrow = m_edit.DropDownButton()->geometry();
    EXPECT_TRUE(m_date->rect().contains(arrow));
    EXPECT_FALSE(arrow.intersects(m_edit.CheckBox()->geometry()));
}

// --- the error box -----------------------------------------------------------------------

TEST(ErrorMessageBox, SpeaksChineseWithAStopIconAndACloseBoxOnly)
{
    const QString text =
        QStringLiteral("查询单据过程中发生错误!\r\n\r\n错误源:SQLite\r\n错误行号:7\r\n错误编号:91\r\n错误描述:x");
    const std::unique_ptr<QMessageBox> box = forms::MakeErrorMessageBox(QStringLiteral("错误"), text, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("错误"));
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("确定"));
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    if (forms::HasChineseFont())
        EXPECT_TRUE(
            forms::SimplifiedChineseFamilies().contains(glyphFamilies(QStringLiteral("错误"), box->font()).value(0)));

    // Enter and Escape close it as the button does.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        const std::unique_ptr<QMessageBox> shown = forms::MakeErrorMessageBox(QStringLiteral("错误"), text, nullptr);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        QTest::keyClick(shown.get(), Qt::Key(key));
        EXPECT_FALSE(shown->isVisible()) << key;
    }
}

// The failing statement waits behind a button captioned in Chinese, which unfolds it and
// folds it again; Escape still closes the box.
TEST(ErrorMessageBox, KeepsTheStatementInItsDetails)
{
    const QString text = QStringLiteral("查询单据过程中发生错误!\r\n\r\n错误源:SQLite\r\n错误行号:3\r\n错误编号:1\r\n"
                                        "错误描述:no such column: X");
    const QString statement = QStringLiteral("SELECT X FROM m_Back A");
    const std::unique_ptr<QMessageBox> box =
        forms::MakeErrorMessageBox(QStringLiteral("错误"), text, nullptr, statement);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->detailedText(), statement);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    auto* details = box->findChild<QPushButton*>(QStringLiteral("cmdDetails"));
    ASSERT_NE(details, nullptr);
    auto* detailsText = box->findChild<QTextEdit*>();
    ASSERT_NE(detailsText, nullptr);
    for (const auto& [shown, caption] :
         {std::pair{false, QStringLiteral("显示详细信息...")}, std::pair{true, QStringLiteral("隐藏详细信息...")},
          std::pair{false, QStringLiteral("显示详细信息...")}}) {
        EXPECT_EQ(detailsText->isVisible(), shown);
        EXPECT_EQ(details->text(), caption);
        QTest::mouseClick(details, Qt::LeftButton);
    }
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
}

} // namespace
