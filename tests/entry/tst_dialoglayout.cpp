// Every dialog as a user sees it, on whatever platform the run uses (offscreen, or a real X
// display with a window manager) and at every scale the run is given (QT_SCALE_FACTOR):
// each named control lies inside its frame and the window, no two controls of one frame
// cover each other unless the design stacks them, and every caption is shown whole.
// QIV_TEST_SCALES 1 1.5

#include "dialogpick.h"
#include "entry/dispatch.h"
#include "forms/controllayout.h"
#include "hostdialogfixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QSet>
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
    return QStringLiteral("%1 %2,%3 %4x%5").arg(place.control->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class DialogLayout : public testsupport::HostDialogTest {
protected:
    // Looks at the places of the kind's dialog while it is on the screen; what the check
    // reports is collected for the kind.
    QStringList check(int kind, const std::function<QStringList(const QList<ControlLayout::Place>&)>& look)
    {
        QStringList found{QStringLiteral("(the dialog did not open)")};
        testsupport::PickWith(m_host, gBillType(kind), [&](QDialog& dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << "kind " << kind;
            const QList<ControlLayout::Place> places = ControlLayout::Places(&dialog);
            found = places.isEmpty() ? QStringList{QStringLiteral("(no control)")} : look(places);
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
                    found << describe(place) + QStringLiteral(" \"") + control->property("text").toString() + QLatin1Char('"');
            }
            return found;
        });
        EXPECT_EQ(cut, QStringList()) << "kind " << kind;
    }
}

} // namespace
