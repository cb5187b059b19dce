/*
 * Builds and runs the options accessory of a save or folder panel: format, quality, TIFF
 * compression and a button for advanced settings. The factory function creates the object, builds
 * the widgets and then loads the starting state, in that order. Each user choice goes through a
 * DidChange handler that updates the widgets, the stored defaults or settings, and m_properties
 * once that map exists. imageProperties builds the map on first use and hands out copies, while
 * addViewToSavePanel ties the view to a panel whose name filter follows the chosen type.
 */
#include "export/QVExportOptionsView.h"

#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "core/QVStringHelpers.h"
#include "export/QVExportSettingsDatasourceManager.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/saving/QVImagePropertyKeys.h"
#include "foundation/QVUserDefaults.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace P = QVImageProperty;

QVExportOptionsView::QVExportOptionsView(QVAppSettings* settings, QVUserDefaults* defaults)
    : m_settings(settings), m_defaults(defaults)
{
}

QVExportOptionsView::~QVExportOptionsView()
{
    // A view never installed in a panel is ours to delete.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

std::shared_ptr<QVExportOptionsView> QVExportOptionsView::exportOptionsViewWithMetadata(const QVariantMap* metadata,
                                                                                      int colorSpace, int depth,
                                                                                      QVAppSettings* settings,
                                                                                      QVUserDefaults* defaults)
{
    // buildView calls weak_from_this, which is empty until a shared_ptr owns the object, so the
    // widgets cannot be built in the constructor.
    std::shared_ptr<QVExportOptionsView> view(new QVExportOptionsView(settings, defaults));
    view->buildView();
    view->initializeWithMetadata(metadata, colorSpace, depth);
    return view;
}

// A null pointer from the constructor means the application's own settings, and likewise the
// standard user defaults below.
QVAppSettings& QVExportOptionsView::settings() const { return m_settings ? *m_settings : QVApp::settings(); }
QVUserDefaults& QVExportOptionsView::defaults() const { return m_defaults ? *m_defaults : QVUserDefaults::standard(); }

void QVExportOptionsView::buildView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("QVExportOptionsView"));
    auto* layout = new QVBoxLayout(view);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QVLocalized(QStringLiteral("Format:"))));
    m_popUpButton = new QComboBox;
    m_popUpButton->setObjectName(QStringLiteral("popUpButton"));
    typeRow->addWidget(m_popUpButton, 1);
    layout->addLayout(typeRow);

    m_tabView = new QStackedWidget;
    // Page order must match the tab numbers in typeDidChange: 0 is this blank page, 1 quality, 2
    // TIFF compression.
    m_tabView->addWidget(new QWidget);
    auto* qualityTab = new QWidget;
    auto* qualityRow = new QHBoxLayout(qualityTab);
    qualityRow->setContentsMargins(0, 0, 0, 0);
    qualityRow->addWidget(new QLabel(QVLocalized(QStringLiteral("Quality:"))));
    m_qualitySlider = new QSlider(Qt::Horizontal);
    m_qualitySlider->setObjectName(QStringLiteral("qualitySlider"));
    m_qualitySlider->setRange(0, 100);
    qualityRow->addWidget(m_qualitySlider, 1);
    m_qualityLabel = new QLabel;
    m_qualityLabel->setMinimumWidth(28);
    qualityRow->addWidget(m_qualityLabel);
    m_tabView->addWidget(qualityTab);
    auto* tiffTab = new QWidget;
    auto* tiffRow = new QHBoxLayout(tiffTab);
    tiffRow->setContentsMargins(0, 0, 0, 0);
    tiffRow->addWidget(new QLabel(QVLocalized(QStringLiteral("Compression:"))));
    m_compressionPopUpButton = new QComboBox;
    m_compressionPopUpButton->setObjectName(QStringLiteral("compressionPopUpButton"));
    const QVExportSettingsDatasourceManager& lists = QVExportSettingsDatasourceManager::shared();
    // Each entry carries its compression value as item data. The handlers work with that value,
    // not with the position in the list.
    for (int i = 0; i < lists.compressionTypesTitles().size(); ++i)
        m_compressionPopUpButton->addItem(lists.compressionTypesTitles()[i], int(lists.compressionTypesValues()[i]));
    tiffRow->addWidget(m_compressionPopUpButton, 1);
    m_tabView->addWidget(tiffTab);
    layout->addWidget(m_tabView);

    m_advanceSettingButton = new QPushButton(QVLocalized(QStringLiteral("Advanced Settings…")));
    m_advanceSettingButton->setObjectName(QStringLiteral("advanceSettingButton"));
    layout->addWidget(m_advanceSettingButton, 0, Qt::AlignLeft);
    m_view = view;

    // The controls hold the state weakly: the panel may outlive it or not.
    std::weak_ptr<QVExportOptionsView> weak = weak_from_this();
    // Wraps a handler so that it does nothing once the state is gone. Using view as the
    // connection's context also ends the connection when the widget is deleted.
    auto with = [weak](auto fn) {
        return [weak, fn](auto... args) {
            if (auto self = weak.lock())
                fn(*self, args...);
        };
    };
    // The combo boxes connect to the activated signals, which are sent for a user's choice only.
    // Code that sets an index must therefore call the handler itself, and cannot loop back into
    // it.
    QObject::connect(m_popUpButton, &QComboBox::textActivated, view,
                     with([](QVExportOptionsView& self, const QString& title) { self.typeDidChange(title); }));
    QObject::connect(m_compressionPopUpButton, qOverload<int>(&QComboBox::activated), view,
                     with([](QVExportOptionsView& self, int index) {
                         self.compressionDidChange(self.m_compressionPopUpButton->itemData(index).toInt());
                     }));
    // Unlike those, valueChanged is also sent when code moves the slider, which is why showQuality
    // blocks signals.
    QObject::connect(m_qualitySlider, &QSlider::valueChanged, view,
                     with([](QVExportOptionsView& self, int value) { self.qualityDidChange(value); }));
    QObject::connect(m_advanceSettingButton, &QPushButton::clicked, view,
                     with([](QVExportOptionsView& self, bool) { self.advancedSettingsBtnDidClick(); }));
}

void QVExportOptionsView::initializeWithMetadata(const QVariantMap* metadata, int colorSpace, int depth)
{
    (void)depth; // the accessory offers no depth: the export writes the source's
    if (metadata)
        m_metadata = *metadata;
    m_colorSpace = colorSpace;
    // Starts with the type used last time, or JPEG when none is stored.
    m_type = defaults().stringForKey(kPreviousExportImageTypeKey);
    if (m_type.isEmpty())
        m_type = QStringLiteral("public.jpeg");
    defaults().setObject(m_type, kPreviousExportImageTypeKey);

    const QVExportSettingsDatasourceManager& lists = QVExportSettingsDatasourceManager::shared();
    {
        const QSignalBlocker block(m_popUpButton);
        m_popUpButton->clear();
        m_popUpButton->addItems(lists.saveTypeTitles());
        m_popUpButton->setCurrentIndex(lists.indexOfSaveTypeWithIdentifier(m_type));
    }
    // Setting the index above sends no activated signal, so the tab, quality and panel filter are
    // brought in line by this call.
    typeDidChange(m_popUpButton->currentText());
    if (m_metadata && m_metadata->contains(P::LossyCompressionQuality))
        showQuality(m_metadata->value(P::LossyCompressionQuality).toDouble());
    m_compressionPopUpButton->setCurrentIndex(1);
    // Called by hand for the same reason; it stores the tag that imageProperties uses later.
    compressionDidChange(m_compressionPopUpButton->itemData(1).toInt());
}

QWidget* QVExportOptionsView::view() { return m_view; }

double QVExportOptionsView::imageCompressionQuality() const
{
    // Quality is remembered per image type; a type with nothing stored gets kDefaultQuality.
    return settings().exportCompressionQualityForImageType(m_type).value_or(kDefaultQuality);
}

void QVExportOptionsView::showQuality(double quality)
{
    // Rounded, not truncated: 0.29 * 100.0 is slightly below 29 in binary floating point and would
    // otherwise show as 28.
    m_sliderValue = int(std::lround(quality * 100.0));
    if (m_qualitySlider) {
        // Without the blocker, showing a value would run qualityDidChange and save it to the
        // settings as if the user had chosen it.
        const QSignalBlocker block(m_qualitySlider);
        m_qualitySlider->setValue(m_sliderValue);
    }
    if (m_qualityLabel)
        m_qualityLabel->setText(QString::number(m_sliderValue));
}

// Takes the title shown in the list. An unknown or empty title leaves the type and everything that
// depends on it as it was.
void QVExportOptionsView::typeDidChange(const QString& title)
{
    const QString type = QVExportSettingsDatasourceManager::shared().saveTypeIdentifierForTitle(title);
    if (type.isEmpty())
        return;
    m_type = type;
    // "public.png", for example, matches neither test and keeps the blank page 0.
    int tab = 0;
    if (m_type == QLatin1String("public.tiff"))
        tab = 2;
    else if (m_type == QLatin1String("public.jpeg") || m_type == QLatin1String("public.jpeg-2000"))
        tab = 1;
    m_tab = tab;
    if (m_tabView)
        m_tabView->setCurrentIndex(tab);
    defaults().setObject(m_type, kPreviousExportImageTypeKey);
    updatePanelTypes();
    // Read after m_type has changed, so the slider jumps to the quality stored for the new type.
    const double quality = imageCompressionQuality();
    showQuality(quality);
    // What is written is what the slider shows.
    if (m_properties)
        m_properties->insert(P::LossyCompressionQuality, quality);
    changeLayoutPositionForTab(tab);
}

void QVExportOptionsView::compressionDidChange(int tag)
{
    m_compressionTag = tag;
    if (m_compressionPopUpButton) {
        // findData returns -1 for a tag that is not in the list. The shown entry then stays, while
        // the tag is still stored.
        const int index = m_compressionPopUpButton->findData(tag);
        if (index >= 0 && index != m_compressionPopUpButton->currentIndex())
            m_compressionPopUpButton->setCurrentIndex(index);
    }
    if (m_properties) {
        // toMap returns a copy, so the changed TIFF map has to be inserted again to take effect.
        QVariantMap tiff = m_properties->value(P::TIFF).toMap();
        tiff.insert(P::TIFFCompression, tag);
        m_properties->insert(P::TIFF, tiff);
    }
}

void QVExportOptionsView::qualityDidChange(int sliderValue)
{
    double quality = sliderValue / 100.0;
    // Slider position 85 gives 0.85. A position outside the permitted range is pulled to the
    // nearest limit, and showQuality moves the slider there.
    const double clamped = std::clamp(quality, QVAppSettings::kMinExportQuality, QVAppSettings::kMaxExportQuality);
    showQuality(clamped);
    imageProperties(); // built before the first change, as the panel reads it
    // The call above has filled the optional, which this line dereferences without a test.
    m_properties->insert(P::LossyCompressionQuality, clamped);
    settings().saveExportImageCompressionQuality(clamped, m_type);
}

QVariantMap QVExportOptionsView::imageProperties() const
{
    // Built once from the source's metadata. Later changes are made in place by the handlers, so
    // rebuilding it here would lose them.
    if (!m_properties) {
        QVariantMap properties = m_metadata.value_or(QVariantMap());
        QVariantMap tiff = properties.value(P::TIFF).toMap();
        if (!tiff.contains(P::TIFFCompression))
            tiff.insert(P::TIFFCompression, m_compressionTag);
        properties.insert(P::TIFF, tiff);
        properties.insert(P::LossyCompressionQuality, imageCompressionQuality());
        m_properties = properties;
    }
    // Set on each call, outside the block above, so the depth is never a leftover from the first
    // build.
    m_properties->insert(P::Depth, depth());
    return *m_properties;
}

void QVExportOptionsView::advancedSettingsBtnDidClick()
{
    // Works on a copy, so the type entry added below reaches the delegate but not the properties
    // kept for writing.
    QVariantMap properties = imageProperties();
    if (!m_type.isEmpty())
        properties.insert(kExportImageTypeKey, m_type);
    // The delegate is told before the panel is rejected, so it has the current choices by the time
    // the panel closes.
    if (m_delegate)
        m_delegate->advancedSettingsOptionDidSelectWithImageProperties(properties);
    if (m_panel)
        m_panel->reject();
}

void QVExportOptionsView::changeLayoutPositionForTab(int tab)
{
    // Tabs 1 and 2 have a row of controls and get a height of 135 with offset -34; the blank tab 0
    // gets 100 and -70.
    const bool options = tab == 1 || tab == 2;
    m_buttonOffset = options ? -34 : -70;
    m_height = options ? 135 : 100;
    if (m_view)
        m_view->setFixedHeight(m_height);
}

void QVExportOptionsView::updatePanelTypes()
{
    // The first type is set before a panel is attached. Nothing is lost, since addViewToSavePanel
    // calls this again.
    if (!m_panel)
        return;
    const QString extension = QVExportManagerHelper::outputExtensionForType(m_type);
    // The filter has the form "Name (*.ext)", with both parts derived from the current type.
    m_panel->setNameFilter(QStringLiteral("%1 (*.%2)").arg(QVExportManagerHelper::displayNameForType(m_type), extension));
    // A folder chooser takes folders: a suffix would turn a typed folder name
    // into a file name, and its error would name "<folder>.<ext>".
    m_panel->setDefaultSuffix(m_panel->fileMode() == QFileDialog::Directory ? QString() : extension);
}

void QVExportOptionsView::addViewToSavePanel(QFileDialog* panel)
{
    // Set first, because updatePanelTypes at the end works on m_panel.
    m_panel = panel;
    // In a grid the view takes a new last row across all columns. Adding it to a layout makes it a
    // child of the panel, which then deletes it; with no layout at all it stays parentless and the
    // destructor deletes it.
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
        grid->addWidget(m_view, grid->rowCount(), 0, 1, grid->columnCount());
    else if (panel->layout())
        panel->layout()->addWidget(m_view);
    updatePanelTypes();
}
