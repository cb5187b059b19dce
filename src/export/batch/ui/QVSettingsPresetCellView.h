#pragma once

#include "export/batch/QVBatchPreset.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

class QVSettingsPresetCellView;

class QVSettingsPresetCellViewDelegate {
public:
    virtual ~QVSettingsPresetCellViewDelegate() = default;
    virtual void cellDidDelete(QVSettingsPresetCellView* cell) = 0;
    // 1 while a new preset is being named.
    virtual quint64 currentBatchOptionsMode() const = 0;
};

// One preset of a list: a check mark when selected, the name, and a Delete
// button while the pointer is over a user preset. The name can be typed in
// place (enterEditing); Return, Tab or focus leaving ends it.
class QVSettingsPresetCellView : public QWidget {
    Q_OBJECT
public:
    explicit QVSettingsPresetCellView(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    const std::shared_ptr<QVBatchPreset>& batchPreset() const { return m_preset; }
    void setBatchPreset(std::shared_ptr<QVBatchPreset> preset) { m_preset = std::move(preset); }
    void setDelegate(QVSettingsPresetCellViewDelegate* delegate) { m_delegate = delegate; }

    void enterEditing(std::function<void(const QString&)> completion);
    // Hands the text as typed to the naming's completion, if one is waiting.
    void endEditing();
    bool isEditing() const { return !m_titleLabel->isReadOnly(); }
    void showDeleteButton();
    void hideDeleteButton();
    bool deleteButtonVisible() const { return m_deleteButton->isVisible(); }
    QLineEdit* titleLabel() const { return m_titleLabel; }
    QPushButton* deleteButton() const { return m_deleteButton; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutParts();

    QString m_title;
    bool m_selected = false;
    std::shared_ptr<QVBatchPreset> m_preset;
    QVSettingsPresetCellViewDelegate* m_delegate = nullptr;
    QLineEdit* m_titleLabel = nullptr;
    QPushButton* m_deleteButton = nullptr;
    std::function<void(const QString&)> m_titleEditingCompletion;
};
