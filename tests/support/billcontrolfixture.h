#pragma once

#include "billsearch/ctlbillmultiver.h"
#include "common/today.h"
#include "demofixture.h"
#include "errorboxes.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

/// A bill search control on the shared demo database, as a dialog makes it: today fixed to
/// kDemoToday, error boxes recorded instead of shown, every statement traced, and a model
/// tester on the grid.
class BillControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_boxes = RecordErrorBoxesOnDemoDay();
        m_connection = OpenDemo(&m_trace);
        renew();
    }
    void TearDown() override { forms::SetErrorPresenter(nullptr); }

    // A new control, as every dialog makes one.
    void renew()
    {
        m_tester.reset();
        m_control = std::make_unique<billsearch::CtlBillMultiVer>();
        m_control->SetConnection(m_connection);
        m_tester = std::make_unique<QAbstractItemModelTester>(grid().model());
        m_control->show();
        // Active, as a window the user works in is, before any input is sent to it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_control.get()));
    }

    // The kind applied to a new control and the panel reset, as the bill dialog does it.
    void open(gBillType kind, bool sortDesc = true)
    {
        if (m_control->IsReady())
            renew();
        m_control->BillType(kind);
        m_control->SortDesc(sortDesc);
        m_control->InitControls();
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* widget = m_control->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    flexgrid::FlexGrid& grid() const { return *child<flexgrid::FlexGrid>("VSG"); }

    // Grid keys of the data rows, in grid order.
    QStringList gridKeys() const
    {
        QStringList keys;
        const int col = grid().ColIndex(m_control->KeyColumn());
        for (int row = grid().FixedRows(); row < grid().Rows(); ++row)
            keys << grid().TextMatrix(row, col);
        return keys;
    }
    QStringList searches() const { return m_trace.filter(QStringLiteral("SELECT IsSelected")); }
    void type(const char* name, const QString& text)
    {
        QLineEdit* edit = child<QLineEdit>(name);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    QStringList m_trace;
    forms::RecordingPresenter* m_boxes = nullptr;
    ado::ConnectionPtr m_connection;
    std::unique_ptr<billsearch::CtlBillMultiVer> m_control;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace testsupport
