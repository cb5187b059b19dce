#pragma once

#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/views/QVView.h"

#include <QPointer>

class QVAttachedImageView;

class QVAttachedImageViewDelegate {
public:
    virtual ~QVAttachedImageViewDelegate() = default;
    virtual bool respondsToAttachedImageViewRemoveButtonClicked() const { return false; }
    virtual void attachedImageViewRemoveButtonClicked(QVAttachedImageView*) {}
};

// The attachment chip: a clip icon, the file name and a small remove button
// that tells the delegate. Main thread only.
class QVAttachedImageView : public QVView {
    Q_OBJECT
public:
    static constexpr double kButtonSide = 12;

    void addSubviews() override;
    void setupLayoutConstraints() override;

    QString attachmentFilename() const { return m_attachmentFilename; }
    // A different name relabels the chip at once; the same name does nothing.
    void setAttachmentFilename(const QString& filename);
    void setDelegate(QVAttachedImageViewDelegate* delegate) { m_delegate = delegate; }
    QVAttachedImageViewDelegate* delegate() const { return m_delegate; }

    QVImageView* attachmentIcon();
    QVLabel* filenameLabel();
    QVButton* removeButton();
    void removeClicked();

private:
    QString m_attachmentFilename;
    QVAttachedImageViewDelegate* m_delegate = nullptr;
    QVImageView* m_icon = nullptr;
    QVLabel* m_label = nullptr;
    QVButton* m_remove = nullptr;
};
