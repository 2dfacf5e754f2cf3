/*
 * Builds the box in the side panel that tells guests how to reach the host: a status line, a
 * detail line, the invite code and a copy button. start() stores the port and shows a code for the
 * local address. It then either shows how to forward the port by hand, or creates a PortMapper on
 * the first start and reuses it on later ones. The mapper's mapped or unavailable signal rewrites
 * the labels, and a mapped address replaces the code. The board's gameOver stops the mapping and
 * hides the panel, and quitting the program drops the mapper.
 */
#include "host_reach_panel.h"

#include "invite_code.h"
#include "language.h"
#include "window_services.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

namespace tavrin {

namespace {

QString mappingText()
{
    return QCoreApplication::translate("HostReachPanel", "درحال باز كردن درگاه در مسيرياب");
}
QString mappedText()
{
    return QCoreApplication::translate("HostReachPanel", "مسيرياب درگاه را باز كرد:");
}
QString noAnswerText()
{
    return QCoreApplication::translate("HostReachPanel", "مسيرياب پاسخ نداد.");
}
QString mappingOffText()
{
    return QCoreApplication::translate("HostReachPanel", "باز كردن درگاه خاموش است.");
}
// %1: the port.
QString byHandText()
{
    return QCoreApplication::translate("HostReachPanel", "درگاه %1 را در مسيرياب به اين رايانه باز كنيد.");
}
QString copyText()
{
    return QCoreApplication::translate("HostReachPanel", "رونوشت");
}
QString copyName()
{
    return QCoreApplication::translate("HostReachPanel", "رونوشت كد دعوت");
}
QString codeName()
{
    return QCoreApplication::translate("HostReachPanel", "كد دعوت");
}
// The ground of the side panel's box, so the dots underneath do not show through.
const QColor Ground(238, 247, 254);

// The label is parented to `parent`, so Qt deletes it with the panel. Word wrap lets long status
// text fill the fixed 142-pixel-wide area.
QLabel *smallLabel(QWidget *parent, qreal points)
{
    auto *label = new QLabel(parent);
    label->setFont(interfaceFont(points));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

HostReachPanel::HostReachPanel(const Board &board, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), board_(board), scheduler_(scheduler)
{
    setObjectName(QStringLiteral("fraReach"));
    setGeometry(area());
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Ground);
    setPalette(ground);

    // The status follows the interface's direction, while the code label below is fixed left to
    // right so the code's characters keep their order.
    status_ = smallLabel(this, 7.5);
    status_->setLayoutDirection(textDirection());
    detail_ = smallLabel(this, 7.5);
    code_label_ = smallLabel(this, 7.5);
    code_label_->setLayoutDirection(Qt::LeftToRight);
    code_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code_label_->setAccessibleName(codeName());
    code_label_->setForegroundRole(QPalette::Link);
    copy_ = new QPushButton(copyText(), this);
    copy_->setObjectName(QStringLiteral("cmdCopyCode"));
    copy_->setFont(interfaceFont(7.5));
    copy_->setAccessibleName(copyName());
    copy_->setFocusPolicy(Qt::StrongFocus);
    copy_->setFixedSize(64, 18);
    // This copies code_, not the label's text, so the pasted code has none of the zero-width
    // spaces added for display.
    connect(copy_, &QPushButton::clicked, this, [this] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(code_);
    });

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);
    layout->addWidget(status_, 0, 0);
    layout->addWidget(detail_, 1, 0);
    layout->addWidget(code_label_, 2, 0);
    layout->addWidget(copy_, 3, 0, Qt::AlignHCenter);
    layout->setRowStretch(4, 1);
    hide();

    // The board is held by reference and the destructor unregisters the panel, so the board must
    // outlive the panel.
    board_.addListener(this);
    // The program may end without closing this window: the mapping goes first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { mapper_.reset(); });
}

HostReachPanel::~HostReachPanel()
{
    board_.removeListener(this);
}

QString HostReachPanel::leaseFile()
{
    // When the platform gives no writable data folder, this returns an empty path.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("permanent-port-mapping"));
}

QString HostReachPanel::statusText() const
{
    // The detail line may be empty, which leaves a trailing newline.
    return status_->text() + u'\n' + detail_->text();
}

void HostReachPanel::start(quint16 port, const QString &localAddress, bool mapping, const RouterAddress &router)
{
    port_ = port;
    showCode(localAddress, port);
    if (mapping) {
        status_->setText(mappingText());
        detail_->setText(QString());
        // The mapper is built and connected only once, so repeated starts do not connect its
        // signals twice.
        if (!mapper_) {
            const QString file = leaseFile();
            // This makes sure the folder that will hold the lease file exists; it is skipped when
            // there is no such folder.
            if (!file.isEmpty())
                QDir().mkpath(QFileInfo(file).absolutePath());
            mapper_ = std::make_unique<PortMapper>(PortMapper::Options{router, file, 3600, &scheduler_});
            connect(mapper_.get(), &PortMapper::mapped, this, &HostReachPanel::showMapped);
            connect(mapper_.get(), &PortMapper::unavailable, this, [this] { showUnmapped(true); });
        }
        mapper_->start(port);
    } else {
        showUnmapped(false);
    }
    show();
}

void HostReachPanel::stop()
{
    if (mapper_)
        mapper_->stop();
    hide();
}

void HostReachPanel::showMapped(const QString &address, quint16 port)
{
    status_->setText(mappedText());
    detail_->setText(QStringLiteral("\u2066%1:%2\u2069").arg(address).arg(port));
    showCode(address, port);
}

void HostReachPanel::showUnmapped(bool tried)
{
    status_->setText(tried ? noAnswerText() : mappingOffText());
    // port_ comes from start(); for example, port 5000 fills %1 with 5000.
    detail_->setText(byHandText().arg(port_));
}

void HostReachPanel::showCode(const QString &address, quint16 port)
{
    const QString code = invite_code::encode(QHostAddress(address), port);
    // When encode gives nothing for this address, the code from an earlier call stays on show and
    // in the clipboard text.
    if (code.isEmpty())
        return; // keeps the code it had
    code_ = code;
    // Breaks at the dashes only, so each group stays whole.
    QString shown = code;
    // A zero-width space after each separator gives the wrapping label places to break, turning
    // "ab-cd" into "ab-" followed by "cd".
    shown.replace(u'-', QStringLiteral("-\u200b"));
    shown.replace(u':', QStringLiteral(":\u200b"));
    code_label_->setText(shown);
    copy_->setEnabled(true);
}

} // namespace tavrin
