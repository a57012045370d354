#include "forms/errorpresenter.h"

#include "forms/chinesefontcheck.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace forms {

namespace {

std::unique_ptr<ErrorPresenter>& installed()
{
    static std::unique_ptr<ErrorPresenter> presenter = std::make_unique<MessageBoxPresenter>();
    return presenter;
}

// The details button is the box's own, captioned by Qt's translations (English without
// them): it is captioned in the component's language whenever the details fold or unfold,
// after the box has captioned it for the state they go to.
class DetailsCaption : public QObject {
public:
    DetailsCaption(QAbstractButton* button, QWidget* details) : QObject(button), m_button(button), m_details(details)
    {
        details->installEventFilter(this);
        caption();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_details && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            caption();
        return QObject::eventFilter(watched, event);
    }

private:
    void caption()
    {
        m_button->setText(m_details->isHidden() ? QStringLiteral("显示详细信息...")
                                                : QStringLiteral("隐藏详细信息..."));
    }

    QAbstractButton* m_button;
    QWidget* m_details;
};

void nameDetailsButton(QMessageBox& box)
{
    auto* text = box.findChild<QTextEdit*>();
    if (!text || !text->parentWidget())
        return;
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) != QMessageBox::ActionRole)
            continue;
        button->setObjectName(QStringLiteral("cmdDetails"));
        new DetailsCaption(button, text->parentWidget() == &box ? text : text->parentWidget());
    }
}

} // namespace

ErrorPresenter::~ErrorPresenter() = default;

void ErrorPresenter::PresentWithDetails(const QString& caption, const QString& text, const QString&, const QString&)
{
    Present(caption, text);
}

std::unique_ptr<QMessageBox> MakeErrorMessageBox(const QString& caption, const QString& text, QWidget* parent,
                                                 const QString& details)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) {
        box->setDetailedText(details);
        nameDetailsButton(*box);
    }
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

void MessageBoxPresenter::PresentWithDetails(const QString& caption, const QString&, const QString& shownText,
                                             const QString& details)
{
    const QPointer<QMessageBox> box =
        MakeErrorMessageBox(caption, shownText, QApplication::activeWindow(), details).release();
    box->exec();
    delete box.data();
}

void RecordingPresenter::Present(const QString& caption, const QString& text)
{
    boxes.append({caption, text, text, {}});
}

void RecordingPresenter::PresentWithDetails(const QString& caption, const QString& text, const QString& shownText,
                                            const QString& details)
{
    boxes.append({caption, text, shownText, details});
}

ErrorPresenter& CurrentErrorPresenter() { return *installed(); }

std::unique_ptr<ErrorPresenter> SetErrorPresenter(std::unique_ptr<ErrorPresenter> presenter)
{
    std::unique_ptr<ErrorPresenter> previous = std::move(installed());
    installed() = presenter ? std::move(presenter) : std::make_unique<MessageBoxPresenter>();
    return previous;
}

} // namespace forms
