/*
 * Declares one widget for each group of batch export settings, every one bound for life to a
 * presenter that it refers to but does not own. The owner keeps the presenter alive longer than
 * the view, builds the view, and calls updateFromPresenter() to fill the controls and again after
 * each change. The accessors hand out the live child widgets, which still belong to the view.
 */
#pragma once

#include "export/batch/settings/QVBatchFormatPresenter.h"
#include "export/batch/settings/QVBatchNamingPresenter.h"
#include "export/batch/settings/QVBatchResizePresenter.h"
#include "export/batch/settings/QVBatchSavingPresenter.h"
#include "export/batch/ui/QVBatchPresetUISamples.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <functional>

// The four sections of the export options editor. Each shows its presenter
// and hands the user's acts to it; none holds state of its own.

class QVBatchSavingViewController : public QWidget {
    Q_OBJECT
public:
    using ChooseFolder = std::function<void(std::function<void(const std::optional<QStringList>&)>)>;
    // The folder chooser is passed in, so the view does not depend on a particular panel. It may
    // be empty, and the browse button then does nothing.
    QVBatchSavingViewController(QVBatchSavingPresenter& presenter, ChooseFolder chooseFolder, QWidget* parent);
    void updateFromPresenter();
    QPushButton* browseButton() const { return m_browse; }
    QVDisabledButton* overwriteCheckbox() const { return m_overwrite; }
    QLabel* pathLabel() const { return m_path; }

private:
    QVBatchSavingPresenter& m_presenter;
    ChooseFolder m_chooseFolder;
    QPushButton* m_browse;
    QLabel* m_path;
    QVDisabledButton* m_overwrite;
};

class QVBatchNamingViewController : public QWidget {
    Q_OBJECT
public:
    QVBatchNamingViewController(QVBatchNamingPresenter& presenter, QWidget* parent);
    void updateFromPresenter();
    // In the order of the presenter's titles; a button's position here is also its id in the
    // group.
    QList<QPushButton*> segmentButtons() const { return m_segments; }
    QVSPopUpButton* popup() const { return m_popup; }
    QLineEdit* textField() const { return m_text; }
    // Sits inside the counter editor and is shown or hidden through it, so its own hidden flag
    // tells nothing about which editor is in use.
    QLineEdit* counterField() const { return m_counter; }
    QVSPopUpButton* timestampPopup() const { return m_timestamp; }
    QLabel* exampleLabel() const { return m_example; }

private:
    QVBatchNamingPresenter& m_presenter;
    QList<QPushButton*> m_segments;
    QButtonGroup* m_segmentGroup;
    QVSPopUpButton* m_popup;
    // Holds the caption and the counter field, so that one call shows or hides both.
    QWidget* m_counterEditor;
    QLineEdit* m_text;
    QLineEdit* m_counter;
    QLabel* m_startsWith;
    QVSPopUpButton* m_timestamp;
    QLabel* m_example;
};

class QVBatchFormatViewController : public QWidget {
    Q_OBJECT
public:
    QVBatchFormatViewController(QVBatchFormatPresenter& presenter, QWidget* parent);
    void updateFromPresenter();
    QVSPopUpButton* formatPopup() const { return m_format; }
    QSlider* qualitySlider() const { return m_slider; }
    QWidget* qualityView() const { return m_quality; }
    QVSPopUpButton* profilePopup() const { return m_profile; }
    QWidget* compressionArea() const { return m_compressionArea; }
    QVSPopUpButton* compressionPopup() const { return m_compression; }
    QVSPopUpButton* depthPopup() const { return m_depth; }

private:
    QVBatchFormatPresenter& m_presenter;
    QVSPopUpButton* m_format;
    // Holds the title, the slider and the number as one row, which shares its place with
    // m_compressionArea.
    QWidget* m_quality;
    QSlider* m_slider;
    QLabel* m_qualityValue;
    QVSPopUpButton* m_profile;
    QWidget* m_compressionArea;
    QVSPopUpButton* m_compression;
    QVSPopUpButton* m_depth;
};

class QVBatchResizeViewController : public QWidget {
    Q_OBJECT
public:
    QVBatchResizeViewController(QVBatchResizePresenter& presenter, QWidget* parent);
    // Leaves a number field alone while it has the focus, so a refresh in the middle of typing
    // does not move the cursor.
    void updateFromPresenter();
    QVSPopUpButton* resizePopup() const { return m_resize; }
    QVDisabledButton* enlargeCheckbox() const { return m_enlarge; }
    QLineEdit* field1() const { return m_field1; }
    QLineEdit* field2() const { return m_field2; }

private:
    QVBatchResizePresenter& m_presenter;
    QVSPopUpButton* m_resize;
    QVDisabledButton* m_enlarge;
    QLineEdit* m_field1;
    // Reads "x" between two fields and "px" after a single one, so its text is set at every
    // refresh; m_label2 keeps its "px".
    QLabel* m_label1;
    QLineEdit* m_field2;
    QLabel* m_label2;
};
