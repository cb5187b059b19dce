#include "export/batch/ui/QVBatchPresetSettingsViewController.h"

QVBatchPresetSettingsViewController::QVBatchPresetSettingsViewController(
    QVBatchPresetSettingsPresenter& presenter, QVBatchSavingViewController::ChooseFolder chooseFolder, QWidget* parent)
    : QWidget(parent), m_presenter(presenter)
{
    using S = QVBatchPresetUISamples;
    resize(kWidth, kHeight);
    // Strips 2 high across the width, tops at 74, 204 and 332.
    for (int top : {74, 204, 332}) {
        auto* strip = new QWidget(this);
        strip->setGeometry(0, top, kWidth, 2);
        strip->setStyleSheet(QStringLiteral("background: rgb(63,63,63);"));
    }
    // Captions 160 x 12 at 16 from the left: "SAVE TO" 16 below the top,
    // "NAMING" and "FORMAT" 24 below strips 1 and 2, "COLOR PROFILE" ending
    // 24 above strip 3, "RESIZE" 24 below it.
    const std::pair<const char*, int> captions[] = {
        {"SAVE TO", 16}, {"NAMING", 100}, {"FORMAT", 230}, {"COLOR PROFILE", 296}, {"RESIZE", 358}};
    for (const auto& [text, y] : captions) {
        auto* caption = S::createTitleLabelWithTitle(S::localizedUpper(text), S::controlTextColor(), this);
        caption->setGeometry(16, y, 160, 12);
    }
    // The saving section overlaps the caption column by 16; the others
    // start at its trailing edge (176) and sit 16 inside their strips.
    m_saving = new QVBatchSavingViewController(m_presenter.saving(), std::move(chooseFolder), this);
    m_saving->setGeometry(160, 0, kWidth - 160, 74);
    m_naming = new QVBatchNamingViewController(m_presenter.naming(), this);
    m_naming->setGeometry(176, 92, kWidth - 176, 96);
    m_format = new QVBatchFormatViewController(m_presenter.format(), this);
    m_format->setGeometry(176, 222, kWidth - 176, 96);
    m_resize = new QVBatchResizeViewController(m_presenter.resize(), this);
    m_resize->setGeometry(176, 350, kWidth - 176, 62);

    m_presenter.saving().setRefreshed([this] { m_saving->updateFromPresenter(); });
    m_presenter.naming().setRefreshed([this] { m_naming->updateFromPresenter(); });
    m_presenter.format().setRefreshed([this] { m_format->updateFromPresenter(); });
    m_presenter.resize().setRefreshed([this] { m_resize->updateFromPresenter(); });
    updateFromPresenter();
}

void QVBatchPresetSettingsViewController::updateFromPresenter()
{
    m_saving->updateFromPresenter();
    m_naming->updateFromPresenter();
    m_format->updateFromPresenter();
    m_resize->updateFromPresenter();
}

QVBatchPresetSettingsViewController::~QVBatchPresetSettingsViewController()
{
    m_presenter.saving().setRefreshed(nullptr);
    m_presenter.naming().setRefreshed(nullptr);
    m_presenter.format().setRefreshed(nullptr);
    m_presenter.resize().setRefreshed(nullptr);
}
