#include "qt_desktop.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTranslator>
#include <QUrl>

#include "display_text.h"
#include "native_path.h"

namespace kvl {

namespace {

// The UTF-16 length of valid UTF-8: a unit for every byte that begins a character, two for four bytes.
// Bytes that are not UTF-8 may take more, and the text then grows as it must.
qsizetype utf16Length(const TextPieces& text) {
    qsizetype units = 0;
    text.forEachPiece([&units](std::string_view piece) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
        std::uint32_t beginning = 0; // small counters, so that the loop runs on vectors
        for (std::size_t i = 0; i < piece.size(); ++i)
            beginning += static_cast<std::uint32_t>((bytes[i] & 0xC0) != 0x80) + (bytes[i] >= 0xF0);
        units += beginning;
    });
    return units;
}

} // namespace

QtDesktop::QtDesktop() : translator_(std::make_unique<QTranslator>()) {
    if (translator_->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator_.get());
}

QtDesktop::~QtDesktop() {
    QCoreApplication::removeTranslator(translator_.get());
}

void QtDesktop::setClipboardText(const TextPieces& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The old text goes first: two texts of a million lines need not be held side by side.
    clipboard->clear();
    QString joined(utf16Length(text), Qt::Uninitialized);
    qsizetype used = 0;
    // Each piece on its own, its invalid bytes as replacement characters, as the whole text would read: a
    // decoder's state carried from one piece into the next would swallow the line end after a cut character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<QChar> spill;
    text.forEachPiece([&](std::string_view piece) {
        const QByteArrayView bytes(piece.data(), static_cast<qsizetype>(piece.size()));
        const qsizetype room = decoder.requiredSpace(bytes.size());
        if (joined.size() - used >= room) {
            used = decoder.appendToBuffer(joined.data() + used, bytes) - joined.constData();
            return;
        }
        // Near the end, or bytes that are not UTF-8: through a buffer of the piece's own.
        spill.resize(static_cast<std::size_t>(room));
        const qsizetype decoded = decoder.appendToBuffer(spill.data(), bytes) - spill.data();
        if (joined.size() - used < decoded)
            joined.resize(std::max(used + decoded, joined.size() * 2));
        std::copy_n(spill.data(), decoded, joined.data() + used);
        used += decoded;
    });
    joined.truncate(used);
    clipboard->setText(joined);
}

bool QtDesktop::startProcess(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << qtPath(argument);
    return QProcess::startDetached(qtPath(program), list);
}

bool QtDesktop::openDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qtPath(path)));
}

void QtDesktop::yield() {
    if (!eventPass_.due())
        return;
    QCoreApplication::processEvents();
    eventPass_.restart();
}

void QtDesktop::endProgram() {
    // At once, from wherever the call comes: no event is handled any more, nothing is saved. Every temporary
    // file of ours lives only inside one call that never yields, so none can be left behind.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace kvl
