#pragma once

#include "export/smugmug/QVSmugMugClient.h"
#include "export/smugmug/QVSmugMugTokenStore.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The SmugMug upload sheet for one photo: sign-in through the browser (the
// user pastes the code SmugMug shows), album choice, the upload with its
// progress and its result. Without a key and secret in the settings it only
// says SmugMug is not set up. The temporary file is removed when the sheet
// closes. Main thread.
class QVSmugMugUploadSheet : public QDialog {
    Q_OBJECT
public:
    enum class Page { NotSetUp, SignIn, Albums, Uploading, Result };

    // store null: the system keyring.
    QVSmugMugUploadSheet(QString imageFile, QString imageName, std::unique_ptr<QVSmugMugClient> client,
                         std::unique_ptr<QVSmugMugTokenStore> store = nullptr, QWidget* parent = nullptr);
    ~QVSmugMugUploadSheet() override;

    // The sheet over the application's main window, with the settings' client.
    static QVSmugMugUploadSheet* showForFile(const QString& imageFile, const QString& imageName);

    // Reads the kept sign-in and moves to the first page.
    void start();
    Page page() const { return m_page; }
    QString message() const;
    int progressValue() const;

    // The controls' actions, callable directly.
    void signIn();
    void continueWithCode(const QString& code);
    void uploadToAlbum(int albumIndex);
    int albumCount() const;

private:
    void setPage(Page page, const QString& message = QString());
    void loadAlbums();

    QString m_imageFile;
    QString m_imageName;
    std::unique_ptr<QVSmugMugClient> m_client;
    std::unique_ptr<QVSmugMugTokenStore> m_store;
    QList<QVSmugMugAlbum> m_albums;
    Page m_page = Page::SignIn;

    QLabel* m_message = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_signIn = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_continue = nullptr;
    QComboBox* m_albumsBox = nullptr;
    QPushButton* m_upload = nullptr;
    QProgressBar* m_progress = nullptr;
};
