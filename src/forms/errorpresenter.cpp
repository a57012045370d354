#include "forms/errorpresenter.h"

#include "forms/chinesefontcheck.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace forms {

namespace {

std::unique_ptr<ErrorPresenter>& installed()
{
    static std::unique_ptr<ErrorPresenter> presenter = std::make_unique<MessageBoxPresenter>();
    return presenter;
}

} // namespace

ErrorPresenter::~ErrorPresenter() = default;

std::unique_ptr<QMessageBox> MakeErrorMessageBox(const QString& caption, const QString& text, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box->setFont(WithSimplifiedChinese(box->font()));
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->setText(QStringLiteral("确定"));
        box->setEscapeButton(ok);
    }
    box->setDefaultButton(QMessageBox::Ok);
    // A message box is closed, not minimised or maximised: a title and a close box only (a
    // window manager that draws its own buttons on every window may still add its own).
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    return box;
}

void MessageBoxPresenter::Present(const QString& caption, const QString& text)
{
    // The box's parent is the active window, which may be a host's window that the host
    // deletes while the box is open (taking the box with it): the box is held by a guard.
    const QPointer<QMessageBox> box = MakeErrorMessageBox(caption, text, QApplication::activeWindow()).release();
    box->exec();
    delete box.data();
}

void RecordingPresenter::Present(const QString& caption, const QString& text) { boxes.append({caption, text}); }

ErrorPresenter& CurrentErrorPresenter() { return *installed(); }

std::unique_ptr<ErrorPresenter> SetErrorPresenter(std::unique_ptr<ErrorPresenter> presenter)
{
    std::unique_ptr<ErrorPresenter> previous = std::move(installed());
    installed() = presenter ? std::move(presenter) : std::make_unique<MessageBoxPresenter>();
    return previous;
}

} // namespace forms
