/*
 * Keeps an action's label, accelerator, tooltip, images and enabled state in plain members and
 * mirrors each change onto the QAction once qAction() has made it. Every label passes through
 * splitLabel, which takes off a trailing '@' accelerator, and then applyText, which stores both
 * forms and pushes them to Qt. The QAction is created on demand and wired to run() through
 * guarded. A dispose listener registered at that point drops it again, and the destructor deletes
 * it only while the display still exists.
 */
#include "platform/toolkit/Action.h"

#include "platform/toolkit/Display.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QIcon>

#include <stdexcept>

namespace platform::toolkit {

Action::Action(const std::string& label, ImageDescriptor image) : image_(std::move(image))
{
    setText(label);
}

Action::~Action()
{
    // Removing the listener first stops the display's disposal from calling dropQAction on an
    // action that is already destroyed.
    if (disposeListener_)
        removeDisposeListener(disposeListener_);
    // Only while the display exists: after it, the Qt action is gone already.
    if (qAction_ && displayExists())
        delete qAction_.data();
}

void Action::splitLabel(const std::string& label, std::string& text, QKeySequence& accelerator)
{
    text = label;
    accelerator = QKeySequence();
    // rfind takes the last '@', so in "a@b@Ctrl+S" only "Ctrl+S" is read as a key and "a@b" stays
    // the text.
    auto at = label.rfind('@');
    if (at == std::string::npos)
        return;
    QKeySequence keys = QKeySequence::fromString(QString::fromStdString(label.substr(at + 1)),
                                                 QKeySequence::PortableText);
    // One key combination exactly, and one that round-trips: fromString also accepts some
    // texts that are no key at all.
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
        return;
    // Only a recognised single key gets here; otherwise text keeps the whole label, '@' part
    // included, and the accelerator stays empty.
    text = label.substr(0, at);
    accelerator = keys;
}

std::string Action::escapeMnemonics(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Doubling turns "R&D" into "R&&D", which Qt shows as a literal ampersand rather than as a
        // mnemonic on D.
        if (c == '&')
            escaped += '&';
        escaped += c;
    }
    return escaped;
}

void Action::setText(const std::string& label)
{
    std::string text;
    QKeySequence keys;
    splitLabel(label, text, keys);
    applyText(label, std::move(text), keys);
}

void Action::setText(const std::string& label, const std::string& name)
{
    std::string text;
    QKeySequence keys;
    splitLabel(label, text, keys);
    // The name joins after the label's accelerator part is taken off, so nothing in it is
    // read as a key.
    text += escapeMnemonics(name);
    // The accelerator is written back in portable form, so getText returns a label that splitLabel
    // would split into the same text and key.
    std::string whole = text;
    if (!keys.isEmpty())
        whole += "@" + keys.toString(QKeySequence::PortableText).toStdString();
    applyText(std::move(whole), std::move(text), keys);
}

void Action::applyText(std::string label, std::string displayText, const QKeySequence& accelerator)
{
    label_ = std::move(label);
    displayText_ = std::move(displayText);
    // An empty accelerator leaves the previous one in place, so relabelling without an '@' part
    // keeps the action's key; only setAccelerator can clear it.
    if (!accelerator.isEmpty())
        accelerator_ = accelerator;
    if (qAction_) {
        qAction_->setText(QString::fromStdString(displayText_));
        qAction_->setShortcut(accelerator_);
    }
}

void Action::setAccelerator(const QKeySequence& accelerator)
{
    accelerator_ = accelerator;
    if (qAction_)
        qAction_->setShortcut(accelerator_);
}

void Action::setToolTipText(const std::string& text)
{
    toolTip_ = text;
    if (qAction_)
        qAction_->setToolTip(QString::fromStdString(toolTip_));
}

void Action::setImageDescriptor(ImageDescriptor image)
{
    image_ = std::move(image);
    updateIcon();
}

void Action::setDisabledImageDescriptor(ImageDescriptor image)
{
    disabledImage_ = std::move(image);
    updateIcon();
}

void Action::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (qAction_)
        qAction_->setEnabled(enabled_);
}

void Action::updateIcon()
{
    if (!qAction_)
        return;
    // The disabled image's pixmaps are added under QIcon::Disabled at each size it offers, so Qt
    // uses them while the action is disabled and the normal image otherwise.
    QIcon icon = image_.createImage();
    if (!disabledImage_.isNull()) {
        QIcon disabled = disabledImage_.createImage();
        for (const QSize& size : disabled.availableSizes())
            icon.addPixmap(disabled.pixmap(size), QIcon::Disabled);
    }
    qAction_->setIcon(icon);
}

QAction* Action::qAction()
{
    if (qAction_)
        return qAction_;
    // The QAction cannot be made without the QApplication; the message carries the label to show
    // which action was asked for too early.
    if (!displayExists())
        throw std::logic_error("a Qt action was asked for before the application exists: " + label_);
    qAction_ = new QAction(QString::fromStdString(displayText_));
    qAction_->setShortcut(accelerator_);
    // Accelerators reach every window the action is shown in, not only an open menu.
    qAction_->setShortcutContext(Qt::WindowShortcut);
    qAction_->setToolTip(QString::fromStdString(toolTip_));
    qAction_->setEnabled(enabled_);
    updateIcon();
    // guarded catches what run() throws, so an exception from a subclass does not escape the Qt
    // signal.
    QObject::connect(qAction_.data(), &QAction::triggered, [this] { guarded("Action.run", [this] { run(); }); });
    // Registered once only; dropQAction resets the id to zero, so a later qAction() call registers
    // a new listener.
    if (!disposeListener_)
        disposeListener_ = addDisposeListener([this] { dropQAction(); });
    return qAction_;
}

void Action::dropQAction()
{
    // Runs from the display's disposal; the zero id keeps the destructor from removing a listener
    // that has already fired, and the QPointer reads null after the delete.
    disposeListener_ = 0;
    delete qAction_.data();
}

}  // namespace platform::toolkit
