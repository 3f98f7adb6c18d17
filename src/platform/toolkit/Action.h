// A command the user can give from a menu, a tool bar or a keyboard accelerator: label,
// accelerator, image, disabled image, tooltip and enabled state, and `run`, which subclasses
// override. The state lives in the action itself; the QAction that shows it in menus and tool
// bars is made on first use (qAction(), which needs the QApplication), kept in step with every
// setter, and deleted when the display is disposed. Actions may therefore be made and changed
// before the QApplication exists. Not copyable; the menus refer to it.
//
// Labels: an "&" marks the mnemonic letter ("&&" is a literal ampersand), and the text after
// the last "@" names the keyboard accelerator in Qt's portable form ("Save@Ctrl+S",
// "Forward@Alt+Right", "&Home@F1"). A label whose "@" part names no key keeps that part as
// text. Setting a label with an accelerator sets the accelerator; a label without one leaves
// the accelerator as it was (a relabelled action keeps its key). A label that names something
// the user typed (a node's title) takes the name apart, shown exactly as typed.
#pragma once

#include "platform/toolkit/ImageDescriptor.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>

#include <string>

namespace platform::toolkit {

class Action {
public:
    Action() = default;
    explicit Action(const std::string& label, ImageDescriptor image = {});
    virtual ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // The command. Called on the user-interface thread when the user chooses the action; the
    // framework catches and reports what escapes it.
    virtual void run() {}

    void setText(const std::string& label);
    // The label followed by a name shown exactly as typed: an "&" in the name is no mnemonic
    // marker and an "@" in it names no accelerator; the label's own parts count as above.
    void setText(const std::string& label, const std::string& name);
    // The label as last set, accelerator part included (a name with its "&" doubled).
    const std::string& getText() const { return label_; }
    // The label without its accelerator part, "&" mnemonics kept.
    const std::string& getDisplayText() const { return displayText_; }

    void setAccelerator(const QKeySequence& accelerator);
    const QKeySequence& getAccelerator() const { return accelerator_; }

    void setToolTipText(const std::string& text);
    const std::string& getToolTipText() const { return toolTip_; }

    void setImageDescriptor(ImageDescriptor image);
    const ImageDescriptor& getImageDescriptor() const { return image_; }
    // Shown instead of the image while the action is disabled.
    void setDisabledImageDescriptor(ImageDescriptor image);
    const ImageDescriptor& getDisabledImageDescriptor() const { return disabledImage_; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The Qt action that shows this action; made on the first call. Needs the QApplication.
    QAction* qAction();
    // The Qt action if it has been made, else null.
    QAction* existingQAction() const { return qAction_.data(); }

    // Splits a label into its text and accelerator part as described above.
    static void splitLabel(const std::string& label, std::string& text, QKeySequence& accelerator);
    // The text with every "&" doubled, so that a label shows it as it stands.
    static std::string escapeMnemonics(const std::string& text);

private:
    void applyText(std::string label, std::string displayText, const QKeySequence& accelerator);
    void updateIcon();
    void dropQAction();

    std::string label_;
    std::string displayText_;
    QKeySequence accelerator_;
    std::string toolTip_;
    ImageDescriptor image_;
    ImageDescriptor disabledImage_;
    bool enabled_ = true;
    QPointer<QAction> qAction_;
    int disposeListener_ = 0;
};

}  // namespace platform::toolkit
