/*
 * Leads the user through uploading one image to SmugMug in a dialog whose stacked pages follow the
 * state. start reads the kept tokens and goes either to loadAlbums or to the sign-in page; signIn
 * and continueWithCode get new tokens and then join the same path. uploadToAlbum sends the file to
 * the chosen album and ends on the result page. Each step runs on asynchronous completions and
 * shows its outcome through setPage.
 */
#include "export/smugmug/QVSmugMugUploadSheet.h"

#include "core/QVStringHelpers.h"
#include "desktop/QVURLOpener.h"
#include "export/share/QVShareTempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// A null store means the system keyring. The client has no such fallback and must not be null,
// since start and the Close button use it unchecked.
QVSmugMugUploadSheet::QVSmugMugUploadSheet(QString imageFile, QString imageName, std::unique_ptr<QVSmugMugClient> client,
                                           std::unique_ptr<QVSmugMugTokenStore> store, QWidget* parent)
    : QDialog(parent), m_imageFile(std::move(imageFile)), m_imageName(std::move(imageName)), m_client(std::move(client)),
      m_store(store ? std::move(store) : std::make_unique<QVKeychainSmugMugTokenStore>())
{
    setObjectName(QStringLiteral("QVSmugMugUploadSheet"));
    setWindowTitle(QVLocalized(QStringLiteral("Upload to SmugMug")));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(QVLocalized(QStringLiteral("Upload to SmugMug"))));
    layout->addWidget(title);
    layout->addWidget(new QLabel(m_imageName.toHtmlEscaped()));
    m_message = new QLabel;
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("message"));
    layout->addWidget(m_message);

    // The order of the addWidget calls is the order of the Page values: setPage casts a Page
    // straight to the stack index. Adding or moving a page means changing both.
    m_pages = new QStackedWidget;
    m_pages->addWidget(new QWidget); // not set up: the message says it all
    auto* signInPage = new QWidget;
    auto* signInLayout = new QVBoxLayout(signInPage);
    signInLayout->setContentsMargins(0, 0, 0, 0);
    m_signIn = new QPushButton(QVLocalized(QStringLiteral("Sign In in the Browser")));
    signInLayout->addWidget(m_signIn, 0, Qt::AlignLeft);
    auto* codeRow = new QHBoxLayout;
    m_code = new QLineEdit;
    m_code->setPlaceholderText(QVLocalized(QStringLiteral("Code from SmugMug")));
    m_continue = new QPushButton(QVLocalized(QStringLiteral("Continue")));
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_continue);
    signInLayout->addLayout(codeRow);
    m_pages->addWidget(signInPage);
    auto* albumsPage = new QWidget;
    auto* albumsRow = new QHBoxLayout(albumsPage);
    albumsRow->setContentsMargins(0, 0, 0, 0);
    m_albumsBox = new QComboBox;
    m_upload = new QPushButton(QVLocalized(QStringLiteral("Upload")));
    albumsRow->addWidget(m_albumsBox, 1);
    albumsRow->addWidget(m_upload);
    m_pages->addWidget(albumsPage);
    m_progress = new QProgressBar;
    // The range matches the percentage that uploadToAlbum computes.
    m_progress->setRange(0, 100);
    m_pages->addWidget(m_progress);
    m_pages->addWidget(new QWidget); // the result is the message
    layout->addWidget(m_pages);
    auto* close = new QPushButton(QVLocalized(QStringLiteral("Close")));
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(m_signIn, &QPushButton::clicked, this, &QVSmugMugUploadSheet::signIn);
    connect(m_continue, &QPushButton::clicked, this, [this] { continueWithCode(m_code->text()); });
    connect(m_upload, &QPushButton::clicked, this, [this] { uploadToAlbum(m_albumsBox->currentIndex()); });
    // Cancels before closing, while the sheet still exists to receive the completion. With no
    // upload running the cancel does nothing.
    connect(close, &QPushButton::clicked, this, [this] {
        m_client->cancelUpload();
        reject();
    });
}

// remove() skips paths outside the shared folder, so an image file that lives elsewhere is left
// alone.
QVSmugMugUploadSheet::~QVSmugMugUploadSheet()
{
    // Each upload writes its own file; it is not kept for another.
    QVShareTempFolder::shared().remove({m_imageFile});
}

// The sheet deletes itself when closed, so the caller must not keep the returned pointer beyond
// that. Without an active window it has no parent and blocks the whole application instead of one
// window.
QVSmugMugUploadSheet* QVSmugMugUploadSheet::showForFile(const QString& imageFile, const QString& imageName)
{
    QWidget* window = QApplication::activeWindow();
    auto* sheet = new QVSmugMugUploadSheet(imageFile, imageName,
                                           std::make_unique<QVSmugMugClient>(QVSmugMugConfig::fromSettings()), nullptr,
                                           window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Run before open() so that a missing set-up is already on display when the sheet appears.
    sheet->start();
    sheet->open();
    return sheet;
}

void QVSmugMugUploadSheet::start()
{
    if (!m_client->config().isSetUp()) {
        setPage(Page::NotSetUp, QVLocalized(QStringLiteral("SmugMug is not set up: its API key and secret are missing "
                                                           "from the settings.")));
        return;
    }
    // The keyring job is not tied to the sheet and can finish after it was closed and deleted; the
    // QPointer is then null and the answer is dropped. The other steps guard their completions the
    // same way.
    QPointer<QVSmugMugUploadSheet> self(this);
    m_store->read([self](std::optional<QVSmugMugTokens> tokens) {
        if (!self)
            return;
        // A kept pair with an empty half is treated like no pair at all.
        if (tokens && tokens->isValid()) {
            self->m_client->setTokens(*tokens);
            self->loadAlbums();
        } else {
            self->setPage(Page::SignIn, QVLocalized(QStringLiteral("Sign in to SmugMug in your browser, then paste the code it shows.")));
        }
    });
}

void QVSmugMugUploadSheet::signIn()
{
    QPointer<QVSmugMugUploadSheet> self(this);
    m_client->requestSignIn([self](std::optional<QVError> error, const QUrl& url) {
        if (!self)
            return;
        if (error) {
            // Staying on the sign-in page lets the user press the button again.
            self->setPage(Page::SignIn, error->localizedDescription());
            return;
        }
        QVURLOpener::openURL(url);
        self->setPage(Page::SignIn, QVLocalized(QStringLiteral("Approve Vantorel in the browser, then paste the code here.")));
    });
}

void QVSmugMugUploadSheet::continueWithCode(const QString& code)
{
    QPointer<QVSmugMugUploadSheet> self(this);
    m_client->completeSignIn(code, [self](std::optional<QVError> error, const QVSmugMugTokens& tokens) {
        if (!self)
            return;
        if (error) {
            self->setPage(Page::SignIn, error->localizedDescription());
            return;
        }
        // The client already holds the tokens by now; this keeps them for the next run, and
        // loadAlbums does not wait for it.
        self->m_store->write(tokens);
        self->loadAlbums();
    });
}

void QVSmugMugUploadSheet::loadAlbums()
{
    QPointer<QVSmugMugUploadSheet> self(this);
    m_client->fetchAlbums([self](std::optional<QVError> error, const QList<QVSmugMugAlbum>& albums) {
        if (!self)
            return;
        // The client's own copy of the tokens stays until signIn calls requestSignIn, which clears
        // it.
        if (error) {
            // Most often a sign-in that is no longer valid.
            self->m_store->remove();
            self->setPage(Page::SignIn, error->localizedDescription());
            return;
        }
        // m_albums and the combo box are filled in the same order, because the box's current index
        // is used directly as an index into m_albums.
        self->m_albums = albums;
        self->m_albumsBox->clear();
        for (const QVSmugMugAlbum& album : albums)
            self->m_albumsBox->addItem(album.name);
        // With no album there is no target, so the button stays off and the message says what to
        // do.
        self->m_upload->setEnabled(!albums.isEmpty());
        self->setPage(Page::Albums, albums.isEmpty() ? QVLocalized(QStringLiteral("Make an album on SmugMug first."))
                                                     : QVLocalized(QStringLiteral("Choose an album.")));
    });
}

int QVSmugMugUploadSheet::albumCount() const { return int(m_albums.size()); }

void QVSmugMugUploadSheet::uploadToAlbum(int albumIndex)
{
    // Also covers the -1 that an empty combo box gives as its current index.
    if (albumIndex < 0 || albumIndex >= m_albums.size())
        return;
    // Set before upload() is called, because an unreadable file makes the completion run at once;
    // the other order would cover its result page with the uploading one.
    setPage(Page::Uploading, QVLocalized(QStringLiteral("Uploading…")));
    m_progress->setValue(0);
    QPointer<QVSmugMugUploadSheet> self(this);
    m_client->upload(
        m_imageFile, m_albums[albumIndex].uri, m_imageName,
        [self](qint64 sent, qint64 total) {
            // Qt reports a total of -1 when the size is unknown, and 0 is possible too, which
            // would divide by zero. Multiplying first keeps the integer percentage: 512000 of
            // 2048000 gives 25, while dividing first would give 0.
            if (self && total > 0)
                self->m_progress->setValue(int(sent * 100 / total));
        },
        [self](std::optional<QVError> error, const QString&) {
            if (!self)
                return;
            if (error) {
                self->setPage(Page::Result, QVLocalized(QStringLiteral("The upload failed: %1")).arg(error->localizedDescription()));
                return;
            }
            // The last progress report need not have been a full one, so success sets the value
            // itself.
            self->m_progress->setValue(100);
            self->setPage(Page::Result, QVLocalized(QStringLiteral("The photo is on SmugMug.")));
        });
}

// The one place that changes the page, so m_page, the visible widget and the message stay in step.
void QVSmugMugUploadSheet::setPage(Page page, const QString& message)
{
    m_page = page;
    m_pages->setCurrentIndex(int(page));
    m_message->setText(message);
}

QString QVSmugMugUploadSheet::message() const { return m_message->text(); }
int QVSmugMugUploadSheet::progressValue() const { return m_progress->value(); }
