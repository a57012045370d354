#include "forms/errorpresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace forms {

namespace {

std::unique_ptr<ErrorPresenter>& installed()
{
    static std::unique_ptr<ErrorPresenter> presenter = std::make_unique<MessageBoxPresenter>();
    return presenter;
}

} // namespace

ErrorPresenter::~ErrorPresenter() = default;

void MessageBoxPresenter::Present(const QString& caption, const QString& text)
{
    // The box's parent is the active window, which may be a host's window that the host
    // deletes while the box is open (taking the box with it): the box is held by a guard.
    const QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box->exec();
    delete box.data();
}

void RecordingPresenter::Present(const QString& caption, const QString& text)
{
    boxes.append({caption, text});
}

ErrorPresenter& CurrentErrorPresenter() { return *installed(); }

std::unique_ptr<ErrorPresenter> SetErrorPresenter(std::unique_ptr<ErrorPresenter> presenter)
{
    std::unique_ptr<ErrorPresenter> previous = std::move(installed());
    installed() = presenter ? std::move(presenter) : std::make_unique<MessageBoxPresenter>();
    return previous;
}

} // namespace forms
