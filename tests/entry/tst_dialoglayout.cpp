// Every dialog as a user sees it, on whatever platform the run uses (offscreen, or a real X
// display with a window manager) and at every scale the run is given (QT_SCALE_FACTOR):
// each named control lies inside its frame and the window, no two controls of one frame
// cover each other unless the design stacks them, and every caption is shown whole, neither
// condensed nor off its input's row. Combo lists open wide enough for their items, grid
// headers show their captions, numbers stand to the right, and at its minimum size every
// dialog still shows all its controls.
// QIV_TEST_SCALES 1 1.5

#include "dialogpick.h"
#include "entry/dispatch.h"
#include "flexgrid/flexgrid.h"
#include "forms/captionplacement.h"
#include "forms/combolistwidth.h"
#include "forms/controllayout.h"
#include "forms/nullabledateedit.h"
#include "hostdialogfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using forms::ControlLayout;

// Controls that the design places over another one, as "kind:upper:lower".
const QSet<QString> kStackedByDesign = {
    QStringLiteral("9:cmdGoods:txtFilter(2)"), // the goods button sits at the end of the goods number box
    QStringLiteral("14:vsgRes:fraFilter"),     // the result grid's top edge covers the frame's bottom line
};

QString describe(const ControlLayout::Place& place)
{
    const QRect& r = place.rect;
    return QStringLiteral("%1 %2,%3 %4x%5")
        .arg(place.control->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

class DialogLayout : public testsupport::HostDialogTest {
protected:
    // Looks at the places of the kind's dialog while it is on the screen; what the check
    // reports is collected for the kind.
    QStringList check(int kind, const std::function<QStringList(const QList<ControlLayout::Place>&)>& look)
    {
        return checkDialog(kind, [&look](QDialog&, const QList<ControlLayout::Place>& places) { return look(places); });
    }

    QStringList checkDialog(int kind,
                            const std::function<QStringList(QDialog&, const QList<ControlLayout::Place>&)>& look)
    {
        QStringList found{QStringLiteral("(the dialog did not open)")};
        testsupport::PickWith(m_host, gBillType(kind), [&](QDialog& dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << "kind " << kind;
            const QList<ControlLayout::Place> places = ControlLayout::Places(&dialog);
            found = places.isEmpty() ? QStringList{QStringLiteral("(no control)")} : look(dialog, places);
        });
        return found;
    }

    static std::vector<int> dialogKinds()
    {
        std::vector<int> kinds;
        for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind)
            if (entry::OpensDialog(kind))
                kinds.push_back(kind);
        return kinds;
    }
};

TEST_F(DialogLayout, EveryControlLiesInsideItsFrameAndTheWindow)
{
    for (int kind : dialogKinds()) {
        const QStringList outside = check(kind, [](const QList<ControlLayout::Place>& places) {
            QStringList found;
            for (const ControlLayout::Place& place : places)
                if (!place.inside)
                    found << describe(place);
            return found;
        });
        EXPECT_EQ(outside, QStringList()) << "kind " << kind;
    }
}

TEST_F(DialogLayout, NoTwoControlsOfOneFrameOverlapUnlessTheDesignStacksThem)
{
    for (int kind : dialogKinds()) {
        const QStringList overlapping = check(kind, [kind](const QList<ControlLayout::Place>& places) {
            QStringList overlapping;
            for (qsizetype i = 0; i < places.size(); ++i)
                for (qsizetype j = i + 1; j < places.size(); ++j) {
                    QWidget* a = places[i].control;
                    QWidget* b = places[j].control;
                    if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry()))
                        continue;
                    const QString pair = QStringLiteral("%1:%2:%3").arg(kind);
                    if (kStackedByDesign.contains(pair.arg(a->objectName(), b->objectName()))
                        || kStackedByDesign.contains(pair.arg(b->objectName(), a->objectName())))
                        continue;
                    overlapping << describe(places[i]) + QStringLiteral(" / ") + describe(places[j]);
                }
            return overlapping;
        });
        EXPECT_EQ(overlapping, QStringList()) << "kind " << kind;
    }
}

TEST_F(DialogLayout, EveryLabelAndButtonShowsItsWholeCaption)
{
    for (int kind : dialogKinds()) {
        const QStringList cut = check(kind, [](const QList<ControlLayout::Place>& places) {
            QStringList found;
            for (const ControlLayout::Place& place : places) {
                QWidget* control = place.control;
                const bool captioned = qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control);
                if (captioned && !ControlLayout::CaptionShown(control))
                    found << describe(place) + QStringLiteral(" \"") + control->property("text").toString()
                                 + QLatin1Char('"');
            }
            return found;
        });
        EXPECT_EQ(cut, QStringList()) << "kind " << kind;
    }
}

TEST_F(DialogLayout, EveryComboListOpensWideEnoughToShowItsWidestItemWhole)
{
    int lists = 0;
    for (int kind : dialogKinds()) {
        const QStringList narrow = check(kind, [&lists](const QList<ControlLayout::Place>& places) {
            QStringList found;
            for (const ControlLayout::Place& place : places) {
                auto* combo = qobject_cast<QComboBox*>(place.control);
                if (!combo || combo->count() == 0)
                    continue;
                ++lists;
                const int widest = forms::WidestItemWidth(*combo);
                const int opened = forms::OpenedListWidth(*combo);
                // The item's text margins and the list's frame come on top of the text.
                if (opened < widest + 8 || opened < combo->width())
                    found << QStringLiteral("%1: list %2 px, widest item %3 px")
                                 .arg(describe(place))
                                 .arg(opened)
                                 .arg(widest);
            }
            return found;
        });
        EXPECT_EQ(narrow, QStringList()) << "kind " << kind;
    }
    EXPECT_GT(lists, 10); // the supplier, store, client and factory lists among them
}

TEST_F(DialogLayout, EveryGridColumnShowsItsWholeCaptionAndNumbersStandRight)
{
    int numberColumns = 0;
    for (int kind : dialogKinds()) {
        const QStringList wrong = check(kind, [&numberColumns](const QList<ControlLayout::Place>& places) {
            QStringList found;
            for (const ControlLayout::Place& place : places) {
                auto* grid = qobject_cast<flexgrid::FlexGrid*>(place.control);
                if (!grid)
                    continue;
                const int margins =
                    2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
                const ado::RecordsetPtr source = grid->DataSource();
                for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
                    if (grid->ColHidden(col))
                        continue;
                    const QString where = QStringLiteral("%1 column %2 \"%3\"")
                                              .arg(grid->objectName())
                                              .arg(col)
                                              .arg(grid->TextMatrix(0, col));
                    const int width = grid->horizontalHeader()->sectionSize(col - grid->FixedCols());
                    if (width < grid->HeaderTextWidth(col) + margins)
                        found << QStringLiteral("%1: %2 px for a caption of %3 px")
                                     .arg(where)
                                     .arg(width)
                                     .arg(grid->HeaderTextWidth(col));
                    // What the cells hold says where they stand: numbers right, texts and dates left.
                    const int field = source ? source->FieldIndex(grid->ColKey(col)) : -1;
                    if (field < 0 || grid->Rows() <= grid->FixedRows()
                        || col == grid->ColIndex(QStringLiteral("IsSelected")))
                        continue;
                    for (int row = grid->FixedRows(); row < std::min(grid->Rows(), 20); ++row) {
                        const QVariant value = source->Value(row - grid->FixedRows(), field);
                        if (!value.isValid() || value.typeId() == QMetaType::Bool)
                            continue;
                        const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int
                                            || value.typeId() == QMetaType::Double;
                        numberColumns += number ? 1 : 0;
                        const auto shown =
                            Qt::Alignment(grid->model()->index(row - 1, col - 1).data(Qt::TextAlignmentRole).toInt());
                        if (bool(shown & Qt::AlignRight) != number
                            || bool(grid->ColAlignment(col) & Qt::AlignRight) != number)
                            found << QStringLiteral("%1 row %2: \"%3\" aligned %4")
                                         .arg(where)
                                         .arg(row)
                                         .arg(grid->TextMatrix(row, col))
                                         .arg(int(shown));
                        break;
                    }
                }
            }
            return found;
        });
        EXPECT_EQ(wrong, QStringList()) << "kind " << kind;
    }
    EXPECT_GE(numberColumns, 1); // the amounts of the payments among them
}

TEST_F(DialogLayout, EveryCaptionIsDrawnWholeInItsFontAndCentredOnItsInput)
{
    for (int kind : dialogKinds()) {
        const QStringList wrong = check(kind, [](const QList<ControlLayout::Place>& places) {
            QStringList found;
            for (const ControlLayout::Place& place : places) {
                auto* label = qobject_cast<QLabel*>(place.control);
                if (!label || label->text().isEmpty())
                    continue;
                const int stretch = label->font().stretch();
                if (stretch != 0 && stretch != 100)
                    found << describe(place) + QStringLiteral(" condensed to %1%").arg(stretch);
                QWidget* box = label->buddy();
                bool input = qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box)
                             || qobject_cast<forms::NullableDateEdit*>(box);
                // The material dialog's "已选物料" names the list below it and stands on the row of the move buttons.
                if (label->objectName() == QLatin1String("labRemark")) {
                    box = label->parentWidget()->findChild<QWidget*>(QStringLiteral("cmdSelect(0)"));
                    input = box != nullptr;
                }
                if (!input || label->objectName().startsWith(QLatin1String("labLine"))
                    || box->parentWidget() != label->parentWidget())
                    continue;
                const double ink = label->y() + forms::CaptionInkMiddle(label);
                const double middle = box->y() + box->height() / 2.0;
                if (std::abs(ink - middle) > 1.0)
                    found << describe(place)
                                 + QStringLiteral(": caption's middle at %1, its input's at %2").arg(ink).arg(middle);
            }
            return found;
        });
        EXPECT_EQ(wrong, QStringList()) << "kind " << kind;
    }
}

TEST_F(DialogLayout, AtItsMinimumSizeEveryDialogStillShowsAllItsControls)
{
    for (int kind : dialogKinds()) {
        const QStringList cut = checkDialog(kind, [](QDialog& dialog, const QList<ControlLayout::Place>&) {
            QStringList found;
            const QSize minimum = dialog.minimumSize();
            if (minimum.width() <= 0 || minimum.height() <= 0)
                return QStringList{QStringLiteral("no minimum size")};
            // As a user dragging the window's corner far inwards: it stops at the minimum.
            dialog.resize(minimum / 2);
            if (dialog.size() != minimum)
                found << QStringLiteral("shrunk to %1x%2").arg(dialog.width()).arg(dialog.height());
            for (const ControlLayout::Place& place : ControlLayout::Places(&dialog))
                if (!place.inside)
                    found << describe(place);
            return found;
        });
        EXPECT_EQ(cut, QStringList()) << "kind " << kind;
    }
}

} // namespace
