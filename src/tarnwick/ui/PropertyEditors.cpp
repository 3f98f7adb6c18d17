// The "Edit" tab's editors of the main window: title, body and Save button on the left, the
// node's properties on the right with part of them behind "&More Properties". Each editor gets
// its modify listener once it is set up (a combo box once filled), so building the window
// writes into no node; the combo boxes are filled once, from the lists of that moment.
#include "tarnwick/Tarnwick.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/ModifyListener.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/extends/MyModifyListener.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/ui/ImageManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>

namespace tarnwick {

using namespace extends;
using platform::toolkit::addModifyListener;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Reuses the composite's grid when it already has one, otherwise makes a grid with the composite
// as parent, so both builders can add rows without knowing who made it.
QGridLayout* gridOf(QWidget* composite)
{
    auto* grid = qobject_cast<QGridLayout*>(composite->layout());
    return grid ? grid : new QGridLayout(composite);
}

// Labels show texts as they are, never as markup.
QLabel* plainLabel(const std::string& text)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(qs(text));
    return label;
}

// A label of the properties column: the translated name and ":", above its editor.
QLabel* fieldLabel(const char* name, bool indented)
{
    auto* label = plainLabel(tr(name) + ":");
    // The 3-pixel top margin separates a field from the editor above it; Keywords passes false
    // because it sits right under the heading.
    if (indented)
        label->setContentsMargins(0, 3, 0, 0);
    return label;
}

// A heightHint of 0 or less leaves the height free, so the body editor can grow with its stretched
// row; the More Properties editors pass 50 pixels.
QPlainTextEdit* multiLineField(int heightHint)
{
    auto* field = new QPlainTextEdit;
    field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    field->setFrameShape(QFrame::StyledPanel);
    if (heightHint > 0)
        field->setFixedHeight(heightHint);
    return field;
}

QComboBox* readOnlyCombo(const std::vector<std::string>& items)
{
    auto* combo = new QComboBox;
    combo->setEditable(false);
    for (const auto& item : items)
        combo->addItem(qs(item));
    // Selects the first item so a filled box never starts blank; with no items the box is left as
    // Qt makes it, with no current item.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    return combo;
}

// Keeps only the values, in the map's own iteration order; the author and template boxes list
// their items in this order.
std::vector<std::string> valuesOf(const RowMap& map)
{
    std::vector<std::string> values;
    for (const auto& [key, value] : map)
        values.push_back(value);
    return values;
}

}  // namespace

// Fills rows 0 to 3 of the composite's grid: the title label and field, the body label spanning
// every column, the body editor, and the Save button. columns is the grid width; the title field
// takes the columns - 1 that remain after its label.
void MainWindow::addTextBodyControls(QWidget* composite, int columns)
{
    try {
        QGridLayout* grid = gridOf(composite);
        auto* titleName = plainLabel(tr("Title") + ":");
        grid->addWidget(titleName, 0, 0, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
        titleField = new QLineEdit;
        titleField->setToolTip(qs(tr("Title Tip")));
        grid->addWidget(titleField, 0, 1, 1, columns - 1, Qt::AlignVCenter);
        addModifyListener(titleField.data(), TextTitleModifyListener::getInstance());

        auto* bodyName = plainLabel(tr("Body") + ":");
        grid->addWidget(bodyName, 1, 0, 1, columns, Qt::AlignLeft | Qt::AlignVCenter);
        auto* bodyHolder = new QWidget;
        auto* fill = new QHBoxLayout(bodyHolder);
        fill->setContentsMargins(0, 0, 0, 0);
        bodyField = multiLineField(0);
        bodyField->setToolTip(qs(tr("Body Tip")));
        fill->addWidget(bodyField);
        grid->addWidget(bodyHolder, 2, 0, 1, columns);
        // Only row 2 stretches, so extra height goes to the body editor and the Save button stays
        // just below it.
        grid->setRowStretch(2, 1);
        addModifyListener(bodyField.data(), TextBodyModifyListener::getInstance());

        // Fetched from the image registry by its registered file name; a name that is not
        // registered gives a null icon, and the button then shows text only.
        saveButton = new QPushButton(ui::ImageManager::getInstance().getImage("save16.gif"), "&Save");
        grid->addWidget(saveButton, 3, 0, 1, columns, Qt::AlignLeft | Qt::AlignVCenter);
        // With saveButton as the context object, Qt drops the connection when the button is
        // destroyed.
        QObject::connect(saveButton.data(), &QPushButton::clicked, saveButton.data(), [] {
            platform::toolkit::guarded("onSaveButton", [] { extends::tree::onSaveButton(); });
        });
    } catch (const std::exception& e) {
        // A failure is logged and not passed on; controls made before it stay in the grid, and the
        // rest are not made.
        config::logger().error("addTextBodyControls catch {}", e.what());
    }
}

void MainWindow::createPropertiesControl(QWidget* parent)
{
    try {
        QGridLayout* grid = gridOf(parent);
        int row = 0;
        // Puts each widget alone in the next row of column 0 and counts up, so row always names
        // the next free row.
        auto add = [&](QWidget* widget) { grid->addWidget(widget, row++, 0); };

        titleLabel = plainLabel(tr("Properties") + ":");
        // WindowText is the palette role a label draws its text with, so only the heading's text
        // turns blue.
        QPalette blue = titleLabel->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        titleLabel->setPalette(blue);
        titleLabel->setMinimumHeight(16);
        add(titleLabel);

        add(fieldLabel("Keywords", false));
        keywordsField = new QLineEdit;
        keywordsField->setToolTip("Keywords for Article, separated by ,");
        add(keywordsField);
        addModifyListener(keywordsField.data(), TextKeywordsModifyListener::getInstance());

        add(fieldLabel("Basename", true));
        basenameField = new QLineEdit;
        basenameField->setToolTip(qs(tr("Basename Tip")));
        add(basenameField);
        addModifyListener(basenameField.data(), TextBasenameModifyListener::getInstance());

        add(fieldLabel("Status", true));
        // The status list is fixed here: two items, with Published first, so a fresh box shows
        // Published.
        statusCombo = readOnlyCombo({"Published", "Unpublished (Draft)"});
        statusCombo->setToolTip(qs(unescapeLineEnds(tr("Status Tip"))));
        add(statusCombo);
        addModifyListener(statusCombo.data(), ComboStatusModifyListener::getInstance());

        add(fieldLabel("Author", true));
        auto* authors = db::authors::authorsGuiNode();
        // With no authors node the box is still made, only empty, so authorCombo exists either
        // way; the template box below does the same.
        authorCombo = readOnlyCombo(authors ? valuesOf(authors->idToNickname()) : std::vector<std::string>());
        authorCombo->setToolTip("Select article owner");
        add(authorCombo);
        addModifyListener(authorCombo.data(), ComboAuthorModifyListener::getInstance());

        add(fieldLabel("Template", true));
        auto* templates = db::templates::templatesGuiNode();
        templateCombo = readOnlyCombo(templates ? valuesOf(templates->idToName()) : std::vector<std::string>());
        add(templateCombo);
        addModifyListener(templateCombo.data(), ComboTemplateModifyListener::getInstance());

        add(fieldLabel("About Page ID", true));
        aboutIdField = new QLineEdit;
        aboutIdField->setToolTip("Mouse Click a Page to show the Page ID");
        add(aboutIdField);
        addModifyListener(aboutIdField.data(), TextAboutModifyListener::getInstance());

        add(fieldLabel("Sticky Posts ID", true));
        stickyIdField = new QLineEdit;
        stickyIdField->setToolTip("Separated ID by ,");
        add(stickyIdField);
        addModifyListener(stickyIdField.data(), TextStickyModifyListener::getInstance());

        auto* more = new QPushButton(qs(tr("&More Properties")));
        more->setMinimumWidth(130);
        // The More button has a row of its own, 5 pixels taller than its size hint, to space it
        // from the fields above and the pane below.
        grid->addWidget(more, row++, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->setRowMinimumHeight(row - 1, more->sizeHint().height() + 5);
        // toggleMoreProperties is a member, so the lambda captures this; with more as the context,
        // the connection ends when the button does.
        QObject::connect(more, &QPushButton::clicked, more, [this] {
            platform::toolkit::guarded("toggleMoreProperties", [this] { toggleMoreProperties(); });
        });

        morePropertiesPane = new QWidget;
        auto* moreGrid = new QGridLayout(morePropertiesPane);
        moreGrid->setContentsMargins(0, 0, 0, 0);
        // The layout reserves the pane's space even while it is hidden, so showing or hiding it
        // moves no other control.
        QSizePolicy keepPlace = morePropertiesPane->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        morePropertiesPane->setSizePolicy(keepPlace);
        grid->addWidget(morePropertiesPane, row++, 0);
        // The pane's row takes the spare height of the column, so the fields above keep their
        // natural sizes.
        grid->setRowStretch(row - 1, 1);
        int moreRow = 0;
        // config() may answer null; the Links and Navigation tips then carry only their heading
        // line.
        const config::Config* settings = config::config();
        // One pane row: a label name that fieldLabel translates, the member that receives the
        // editor, the listener attached to it, and a tooltip that is not set when empty.
        struct More {
            const char* label;
            QPointer<QPlainTextEdit>* field;
            platform::toolkit::ModifyListener* listener;
            std::string toolTip;
        };
        // The pane shows the fields in this order.
        const More fields[] = {
            {"Description", &descriptionField, &TextDescriptionModifyListener::getInstance(),
             unescapeLineEnds(tr("Description Tip"))},
            {"Links", &linksField, &TextLinksModifyListener::getInstance(),
             "Links, Examples:\r\n" + (settings ? settings->defaultLinks() : std::string())},
            {"Navigation", &navField, &TextNavModifyListener::getInstance(),
             "Nav, Examples:\r\n" + (settings ? settings->defaultNav() : std::string())},
            {"HTML Head End", &htmlHeadEndField, &TextHtmlHeadEndModifyListener::getInstance(), {}},
            {"Header Inner End", &headerInnerEndField, &TextHeaderInnerEndModifyListener::getInstance(), {}},
            {"Entry Body Top", &entryBodyTopField, &TextEntryBodyTopModifyListener::getInstance(), {}},
            {"Entry Body Center", &entryBodyCenterField, &TextEntryBodyCenterModifyListener::getInstance(), {}},
            {"Entry Body End", &entryBodyEndField, &TextEntryBodyEndModifyListener::getInstance(), {}},
            {"Beta Columns Left End", &betaColumnsLeftEndField, &TextBetaColumnsLeftEndModifyListener::getInstance(), {}},
            {"Beta Columns Right End", &betaColumnsRightEndField, &TextBetaColumnsRightEndModifyListener::getInstance(), {}},
            {"Footer Content End", &footerContentEndField, &TextFooterContentEndModifyListener::getInstance(), {}},
            {"Footer Content Powered End", &footerContentPoweredEndField,
             &TextFooterContentPoweredEndModifyListener::getInstance(), {}},
        };
        // Each entry takes two pane rows, label then editor, so the 12 entries fill rows 0 to 23.
        for (const More& entry : fields) {
            moreGrid->addWidget(fieldLabel(entry.label, true), moreRow++, 0);
            QPlainTextEdit* field = multiLineField(50);
            if (!entry.toolTip.empty())
                field->setToolTip(qs(entry.toolTip));
            moreGrid->addWidget(field, moreRow++, 0);
            *entry.field = field;
            addModifyListener(field, *entry.listener);
        }
        // Starts hidden with its space already reserved; the More button shows it.
        morePropertiesPane->setVisible(false);
    } catch (const std::exception& e) {
        config::logger().error("createPropertiesControl catch {}", e.what());
    }
}

void MainWindow::toggleMoreProperties()
{
    // The pane may be null when createPropertiesControl stopped before making it. Passing isHidden
    // makes each call flip the pane's visibility.
    if (morePropertiesPane)
        morePropertiesPane->setVisible(morePropertiesPane->isHidden());
}

}  // namespace tarnwick
