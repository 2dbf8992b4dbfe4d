// The main window's messages with other programs (see UfmainPeers.h).
#include "shell/UfmainPeers.h"

#include "platform/core/Files.h"
#include "platform/qt/PeerLink.h"
#include "shell/UInstances.h"
#include "shell/UMainSeams.h"
#include "shell/UShutDown.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UVerseRef.h"
#include "store/cIndexPos.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QWindowStateChangeEvent>

namespace vlk {

std::string PeerViewerClass = kPeerViewerDefault;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

QByteArray PackedRef(const TVerseRef& ref) {
    std::uint8_t bytes[TVerseRef::PackedSize];
    PackVerseRef(ref, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(TVerseRef::PackedSize));
}

// Ties the window to the instance slot, the exit sequence and the application's
// state for as long as it lives, and lets go of them when it goes.
class TPeerHooks : public QObject {
public:
    TPeerHooks(TFrmVLKMain* window, TPeerLink* link) : QObject(window), window_(window) {
        link->setParent(this);
        window->installEventFilter(this);
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
                if (s == Qt::ApplicationActive) window_->SendViewerActivated();
            });
        // A copy without a slot of its own takes no messages.
        if (HoldsInstanceSlot()) {
            InstanceSlot().OnConnection = [link](QLocalSocket* s) { link->TakeConnection(s); };
            slotHooked_ = true;
        }
        ShutDownSeams.ViewerCloseNotice = [window] { window->SendViewerClosed(); };
    }
    ~TPeerHooks() override {
        if (slotHooked_) InstanceSlot().OnConnection = nullptr;
        ShutDownSeams.ViewerCloseNotice = nullptr;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window_ && e->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(e);
            if (window_->isMinimized() && !(change->oldState() & Qt::WindowMinimized)) window_->SendViewerMinimised();
        }
        return false;
    }

private:
    TFrmVLKMain* window_;
    bool slotHooked_ = false;
};

} // namespace

bool ReadTypedPassage(std::string_view text, const TbookRef& books, TVerseRef& ref) {
    const std::size_t sep = text.find_first_of(" .");
    const std::string book(text.substr(0, sep));
    tbcvs key;
    if (sep != std::string_view::npos) {
        std::size_t i = sep + 1;
        while (i < text.size() && IsDigit(text[i])) key.Chapter += text[i++];
        if (i < text.size()) ++i; // whatever stands between chapter and verse
        while (i < text.size() && IsDigit(text[i])) key.Verse += text[i++];
    }
    if (book.empty()) return false;
    key.Book = TbookRef::ValueOf(books.BKAList, book);
    if (key.Book.empty()) key.Book = TbookRef::ValueOf(books.BKNList, book);
    if (key.Book.empty()) return false;
    return ParseRefFields(key, ref);
}

bool PeerFramePassage(std::uint32_t kind, std::string_view text, TVerseRef& ref) {
    switch (kind) {
    case kPeerPassage:
        return ParseRefDots(text, ref);
    case kPeerSync:
        return ParseRef(text, ref);
    case kPeerCommand: {
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos || !EqualsNoCase(text.substr(0, blank), "-v") || !BookRef) return false;
        return ReadTypedPassage(text.substr(blank + 1), *BookRef, ref);
    }
    default:
        return false;
    }
}

std::string InstanceSyncText(const TVerseRef& ref) {
    const TVerseRef r = CopyRef(ref);
    return r.BookCode.str() + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse);
}

// ---------------------------------------------------------------------------

void TFrmVLKMain::ConnectPeers() {
    peerLink_ = new TPeerLink;
    peerLink_->OnFrame = [this](std::uint32_t kind, const QByteArray& payload) { WMCopyData(kind, payload); };
    new TPeerHooks(this, peerLink_);
    peerDir_ = InstanceRuntimeDir();
    SendPassage = [this](const TVerseRef& ref) {
        SendPassageToViewer(ref);
        const QAction* sync = Action("act_Synchronize2VLK");
        if (AppInfo.InstanceNo > 1 && sync && sync->isChecked())
            SendInstanceSync(TranslationsPassageRef ? TranslationsPassageRef() : ref);
    };
}

namespace {

// The viewer's socket when a viewer listens there; "" otherwise (or when this
// copy holds no slot).
QString ViewerPath(const std::string& dir) {
    if (dir.empty() || !HoldsInstanceSlot()) return {};
    const QString path = QString::fromStdString(dir + PeerSocketName(PeerViewerClass));
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

void TFrmVLKMain::SendPassageToViewer(const TVerseRef& ref) {
    LastSentRef = ref;
    const QString path = ViewerPath(peerDir_);
    if (!path.isEmpty()) peerLink_->Send(path, kPeerPassage, PackedRef(CopyRef(LastSentRef)), kPeerPassageTimeoutMs);
}

void TFrmVLKMain::SendInstanceSync(const TVerseRef& ref) {
    if (AppInfo.InstanceNo <= 1) return;
    LastSentRef = ref;
    if (!HoldsInstanceSlot()) return;
    // Slot sockets are named by number, so the copy one below is exactly that slot.
    for (int n = 1; n <= 3; ++n) {
        const TInstanceEntry& e = InstanceTable[n];
        if (e.Slot != AppInfo.InstanceNo - 1 || e.Server.empty()) continue;
        const std::string text = InstanceSyncText(LastSentRef);
        peerLink_->Send(QString::fromStdString(e.Server), kPeerSync,
                        QByteArray(text.c_str(), static_cast<qsizetype>(text.size() + 1)), kPeerPassageTimeoutMs);
        return;
    }
}

void TFrmVLKMain::SendViewerActivated() {
    const QString path = ViewerPath(peerDir_);
    if (!path.isEmpty()) peerLink_->Send(path, kPeerActivated, PackedRef(CopyRef(LastSentRef)), kPeerNoticeTimeoutMs);
}

void TFrmVLKMain::SendViewerMinimised() {
    const QString path = ViewerPath(peerDir_);
    if (!path.isEmpty()) peerLink_->Send(path, kPeerMinimised, PackedRef(CopyRef(LastSentRef)), kPeerNoticeTimeoutMs);
}

void TFrmVLKMain::SendViewerClosed() {
    const QString path = ViewerPath(peerDir_);
    if (!path.isEmpty())
        TPeerLink::SendBlocking(path, kPeerCommand, QByteArray(static_cast<qsizetype>(TVerseRef::PackedSize), '\0'),
                                kPeerNoticeTimeoutMs);
}

void TFrmVLKMain::WMCopyData(std::uint32_t kind, const QByteArray& payload) {
    if (AppInfo.StartingUp) return;
    TVerseRef ref;
    const std::string text = PeerPayloadText(payload);
    if (!PeerFramePassage(kind, text, ref)) return;
    // A passage the original text lacks would be shown as another verse.
    std::string why = MissingPassageText(ref);
    if (why.empty() && kind == kPeerCommand && MainSeams.AcceptTypedPassage) {
        // Typed into the passage selector and accepted there, so it becomes a
        // bookmark as a typed passage does. It goes to the passage even while a
        // tool form waits for a range pick, which keeps its target.
        const std::uint8_t target = ClickActions[7];
        ClickActions[7] = 22;
        const TTypedPassage taken = MainSeams.AcceptTypedPassage(text.substr(text.find(' ') + 1), why);
        ClickActions[7] = target;
        if (taken == TTypedPassage::Accepted) return;
        // A passage the selector's text lacks (or numbers otherwise) still goes
        // where the original text has it.
        if (taken == TTypedPassage::NotListed) why.clear();
    }
    if (!why.empty()) {
        ReportRefusedPassage(why);
        return;
    }
    GotoPosition(ref, 3, true, true);
    if (kind == kPeerPassage) ForceForeground();
}

void TFrmVLKMain::ReportRefusedPassage(const std::string& why) {
    // The interlinear panel's caption tells of the panel's passage, as it tells
    // of a preset loading; the next passage shown sets it back.
    DPanel_Int->SetCaption(QStringLiteral("interlinear - ") + QString::fromStdString(why));
}

bool TFrmVLKMain::ForceForeground() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    return isActiveWindow();
}

} // namespace vlk
