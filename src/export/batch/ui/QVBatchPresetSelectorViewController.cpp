/*
 * Builds the preset lists, settings and buttons in one panel, embeds it in the scene and connects
 * it to the presenter. User acts go to the presenter; its changed callback leads to
 * reloadFromPresenter, which redraws lists, selection, save button and settings from its state.
 * Naming a new preset runs in a list cell, and its text returns to the presenter through a queued
 * call. loadView must have made the widgets before a reload has any effect.
 */
#include "export/batch/ui/QVBatchPresetSelectorViewController.h"

#include "export/batch/ui/QVBatchPresetUISamples.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QTimer>

QVBatchPresetSelectorViewController::QVBatchPresetSelectorViewController(
    QVBatchPresetManager& store, QVBatchPresetSelectorPresenter::Environment environment,
    QVBatchSavingViewController::ChooseFolder chooseFolder)
    : m_presenter(store, std::move(environment)), m_chooseFolder(std::move(chooseFolder))
{
}

QVBatchPresetSelectorViewController::~QVBatchPresetSelectorViewController()
{
    // Both callbacks capture this and use the widgets, so they are cleared before the panel goes.
    // m_panel is null if the scene has already deleted the panel with its proxy, and deleting null
    // does nothing.
    m_presenter.setChanged(nullptr);
    m_presenter.setBeginNaming(nullptr);
    delete m_panel.data();
}

void QVBatchPresetSelectorViewController::loadView()
{
    QVViewControllerWithoutNib::loadView();
    using S = QVBatchPresetUISamples;
    // Made without a parent because a graphics proxy can only embed a top-level widget.
    m_panel = new QWidget;
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setObjectName(QStringLiteral("QVBatchPresetSelectorPanel"));
    // Lets the panel hold the keyboard focus, which the row click handler gives it for the Delete
    // key.
    m_panel->setFocusPolicy(Qt::ClickFocus);
    m_panel->resize(750, 526);
    m_panel->setStyleSheet(QStringLiteral("QWidget#QVBatchPresetSelectorPanel { background: transparent; }"));

    // The title bar is the window controller's, above this panel.
    m_defaultViews = new QVSettingsPresetViews(QVBatchPresetSelectorPresenter::kDefaultTable,
                                               S::localizedUpper("DEFAULT PRESETS"), m_panel);
    m_customViews = new QVSettingsPresetViews(QVBatchPresetSelectorPresenter::kUserTable,
                                              S::localizedUpper("USER PRESETS"), m_panel);
    // "|-18-[default(200)]-16-[settings]-16-|", "V:|-54-[default(86)]-20-[custom]-0-|"
    m_defaultViews->setGeometry(18, kTitleBarHeight, 200, 86);
    // The user list starts at 54 + 86 + 20 = 160 and fills the remaining 526 - 160 = 366 down to
    // the panel's edge.
    m_customViews->setGeometry(18, kTitleBarHeight + 86 + 20, 200, 526 - (kTitleBarHeight + 86 + 20));
    for (auto* views : {m_defaultViews, m_customViews})
        connect(views, &QVSettingsPresetViews::rowClicked, this, [this](qint64 table, int row) {
            // Naming is ended before the focus moves and the selection changes, while the cell
            // being edited still exists.
            endEditing();
            // The lists take the keyboard, so the Delete key reaches them.
            m_panel->setFocus(Qt::MouseFocusReason);
            m_presenter.selectRow(table, row);
        });

    m_settingsVC = new QVBatchPresetSettingsViewController(m_presenter.settings(), m_chooseFolder, m_panel);
    // 234 is 18 + 200 + 16, the left margin, list and gap. With a width of 500 this leaves 16 on
    // the right.
    m_settingsVC->setGeometry(234, kTitleBarHeight, QVBatchPresetSettingsViewController::kWidth,
                              QVBatchPresetSettingsViewController::kHeight);

    // "[save(>=164)]-8-[ok(>=116)]-16-|", both 28 high and 16 above the bottom.
    m_okButton = S::roundedButtonWithTitle(S::localizedUpper("Continue"), QColor(30, 30, 30), Qt::white, m_panel);
    m_okButton->setGeometry(750 - 16 - 116, 526 - 16 - 28, 116, 28);
    m_saveButton = S::roundedButtonWithTitle(S::localizedUpper("SAVE SETTINGS..."), Qt::white, QColor(59, 59, 59),
                                             m_panel);
    // Placed from the right edge: 750 - 16 - 116 - 8 - 164 = 454, so it ends 8 before the
    // "Continue" button at 618.
    m_saveButton->setGeometry(750 - 16 - 116 - 8 - 164, 526 - 16 - 28, 164, 28);
    connect(m_okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        endEditing();
        m_presenter.saveClicked();
    });

    m_presenter.setChanged([this] { reloadFromPresenter(); });
    m_presenter.setBeginNaming([this](qint64 row) {
        // The rows are rebuilt first so that the new preset has a cell to edit.
        reloadFromPresenter();
        m_namingCell = m_customViews->cellAtRow(int(row));
        if (!m_namingCell)
            return;
        m_namingCell->setDelegate(this);
        QPointer<QVBatchPresetSelectorViewController> self(this);
        // The zero timer runs once control is back in the event loop. A handler that ends the
        // naming, such as a row click, therefore finishes before namingDidEnd runs.
        m_namingCell->enterEditing([self](const QString& text) {
            // Ends after the field's own event: rebuilding the rows deletes it.
            QTimer::singleShot(0, self, [self, text] {
                if (self)
                    self->m_presenter.namingDidEnd(text);
            });
        });
    });
    // The filter sees the panel's key presses before the panel does.
    m_panel->installEventFilter(this);

    m_proxy = new QGraphicsProxyWidget(mainView());
    m_proxy->setWidget(m_panel);
    m_proxy->setPos(0, 0);
    // Comes last because a change reported from here runs reloadFromPresenter, which uses the
    // lists, the save button and the settings view.
    m_presenter.viewDidLoad();
}

void QVBatchPresetSelectorViewController::viewWillAppear()
{
    view();
    m_presenter.viewWillAppear();
    reloadFromPresenter();
}

void QVBatchPresetSelectorViewController::reloadFromPresenter()
{
    // Changes reported before loadView, or after the panel is gone, have nothing to redraw.
    if (!m_panel)
        return;
    const auto selection = m_presenter.selection();
    // Only the list whose tag matches the selection gets a row, the other gets -1. With row 2 of
    // the user table selected, the user list gets 2 and the default list -1.
    for (auto* views : {m_defaultViews, m_customViews})
        views->reload(m_presenter.rows(views->tag()), selection.table == views->tag() ? int(selection.row) : -1, this);
    m_saveButton->setVisible(m_presenter.saveButtonVisible());
    m_settingsVC->updateFromPresenter();
}

void QVBatchPresetSelectorViewController::okClicked()
{
    // Leaves the in-place field before the delegate is told, as the delegate may close the window.
    endEditing();
    if (m_delegate)
        m_delegate->batchPresetSelectorOKDidClick(this);
}

void QVBatchPresetSelectorViewController::cellDidDelete(QVSettingsPresetCellView* cell)
{
    if (!cell)
        return;
    // The list's own data names the preset, not the cell.
    const int row = m_customViews->rowOfCell(cell);
    const auto& rows = m_presenter.rows(QVBatchPresetSelectorPresenter::kUserTable);
    // A row outside the presenter's list is ignored, which keeps the index below in range.
    if (row < 0 || row >= rows.size())
        return;
    m_presenter.cellDidDelete(rows[row]);
}

void QVBatchPresetSelectorViewController::endEditing()
{
    // The pointer turns null by itself when a reload deletes the cell, so calling this with no
    // naming under way does nothing.
    if (m_namingCell && m_namingCell->isEditing())
        m_namingCell->endEditing();
}

bool QVBatchPresetSelectorViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The delete key of Mac keyboards arrives as Key_Backspace, so both keys count. Returning
        // true stops the event here.
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            m_presenter.deleteKeyPressed();
            return true;
        }
    }
    return QVViewControllerWithoutNib::eventFilter(watched, event);
}
