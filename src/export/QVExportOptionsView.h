#pragma once

#include "core/QVVantorelHelpers.h"
#include "export/QVExportManagable.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVAppSettings;
class QVUserDefaults;
class QWidget;

// The save panel's options accessory: output type, quality (JPEG and JPEG
// 2000, 20-100), TIFF compression, and the advanced-settings button that
// hands the choices to the delegate and cancels the panel. Remembers the
// last type ("PreviousExportImageTypeKey") and the quality per type.
//
// The state lives here; view() is the widget the panel shows (owned by the
// panel once installed, and it may go first). Main thread.
class QVExportOptionsView : public QVExportOptionsAccessory,
                            public QVExportOptionsDelegating,
                            public std::enable_shared_from_this<QVExportOptionsView> {
public:
    static inline const QString kPreviousExportImageTypeKey = QStringLiteral("PreviousExportImageTypeKey");
    static inline const QString kExportImageTypeKey = QStringLiteral("kQVExportImageType");
    static constexpr double kDefaultQuality = 0.85;

    // settings and defaults: the application's unless a test hands in its own.
    static std::shared_ptr<QVExportOptionsView> exportOptionsViewWithMetadata(const QVariantMap* metadata, int colorSpace,
                                                                               int depth, QVAppSettings* settings = nullptr,
                                                                               QVUserDefaults* defaults = nullptr);
    ~QVExportOptionsView() override;

    void addViewToSavePanel(QFileDialog* panel) override;
    QString type() const override { return m_type; }
    int depth() const override { return 0; }
    QVariantMap imageProperties() const override;
    void setDelegate(QVExportOptionsViewDelegate* delegate) override { m_delegate = delegate; }
    QVExportOptionsViewDelegate* delegate() const { return m_delegate; }

    // The stored quality of the current type, or 0.85.
    double imageCompressionQuality() const;
    int colorSpace() const { return m_colorSpace; }

    // Actions of the view's controls, also callable directly.
    void typeDidChange(const QString& title);
    void compressionDidChange(int tag);
    void qualityDidChange(int sliderValue);
    void advancedSettingsBtnDidClick();

    // Tab 0 no options, 1 quality, 2 TIFF options.
    int currentTab() const { return m_tab; }
    void changeLayoutPositionForTab(int tab);
    int settingsBtnTopOffset() const { return m_buttonOffset; }
    int exportOptionsViewHeight() const { return m_height; }
    // The slider's position, 20-100.
    int sliderValue() const { return m_sliderValue; }

    QWidget* view();

private:
    QVExportOptionsView(QVAppSettings* settings, QVUserDefaults* defaults);
    void initializeWithMetadata(const QVariantMap* metadata, int colorSpace, int depth);
    void buildView();
    void showQuality(double quality);
    void updatePanelTypes();
    QVAppSettings& settings() const;
    QVUserDefaults& defaults() const;

    QVAppSettings* m_settings;
    QVUserDefaults* m_defaults;
    QVExportOptionsViewDelegate* m_delegate = nullptr;
    QString m_type;
    std::optional<QVariantMap> m_metadata;
    int m_colorSpace = 1;
    int m_compressionTag = 5;
    int m_tab = 1;
    int m_buttonOffset = -34;
    int m_height = 135;
    int m_sliderValue = 85;
    mutable std::optional<QVariantMap> m_properties;

    QPointer<QWidget> m_view;
    QPointer<QComboBox> m_popUpButton;
    QPointer<QSlider> m_qualitySlider;
    QPointer<QLabel> m_qualityLabel;
    QPointer<QComboBox> m_compressionPopUpButton;
    QPointer<QStackedWidget> m_tabView;
    QPointer<QPushButton> m_advanceSettingButton;
    QPointer<QFileDialog> m_panel;
};
