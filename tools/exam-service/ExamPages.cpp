/*
 * Builds the exam service's HTML pages as complete strings. Each public method assembles a body
 * and hands it to page with a title and one of two inline style sheets, and page wraps them in a
 * UTF-8 document marked as Turkish. The serial and the intro address pass through escaped before
 * entering markup. goOnAfter appends an optional timed script that follows a link chosen by id.
 * The documents page embeds a script that builds its files in the browser as blob: addresses,
 * including a PDF padded or cut to a requested byte count.
 */
#include "ExamPages.h"

#include "GLibOwnership.h"

namespace {
// Used by every page except the video page, which needs the fixed pixel geometry of kVideoStyle
// instead.
constexpr std::string_view kBaseStyle = R"(
body { font-family: sans-serif; margin: 0; background: #f4f5f7; color: #1d2430; }
main { max-width: 40rem; margin: 3rem auto; padding: 2rem; background: #fff; border-radius: 8px; }
a.button, button { display: inline-block; padding: 0.8rem 1.6rem; border: 0; border-radius: 6px;
                   background: #1a5fb4; color: #fff; font-size: 1.1rem; text-decoration: none; cursor: pointer; }
)";

// Positions are fixed in CSS pixels so tests can check where the browser
// finds the player: its rectangle starts at (60, 40) and is 800×450.
constexpr std::string_view kVideoStyle = R"(
body { font-family: sans-serif; margin: 0; background: #fff; }
.stage { display: flow-root; position: relative; }
.plyr__video-wrapper, .stage > .video { margin: 40px 60px; width: 800px; height: 450px; }
.video { width: 800px; height: 450px; background: #111; }
.overlay { position: absolute; left: 60px; top: 40px; width: 800px; height: 450px; z-index: 10;
           background: rgba(255, 255, 255, 0.35); color: #000; font-size: 2rem;
           display: flex; align-items: center; justify-content: center; }
)";

// Builds the documents in page script, as the exam site does, so the browser
// meets them as blob: addresses rather than downloads from the server.
constexpr std::string_view kDocumentsScript = R"(
function offerDocument(type, text, revoke) {
  const url = URL.createObjectURL(new Blob([text], { type: type }));
  if (revoke)
    URL.revokeObjectURL(url);
  location.href = url;
  return url;
}
window.offerDocument = offerDocument;

// A one-page PDF whose cross-reference offsets are worked out here, so it
// stays well-formed whatever padding the requested size adds.
function pdfWithPadding(padding) {
  const content = 'BT /F1 24 Tf 72 700 Td (Sinav belgesi) Tj ET';
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    '<< /Length ' + content.length + ' >>\nstream\n' + content + '\nendstream',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let text = '%PDF-1.4\n' + padding;
  const offsets = objects.map((object, index) => {
    const offset = text.length;
    text += (index + 1) + ' 0 obj\n' + object + '\nendobj\n';
    return offset;
  });
  const xref = text.length;
  text += 'xref\n0 ' + (objects.length + 1) + '\n0000000000 65535 f \n';
  for (const offset of offsets)
    text += String(offset).padStart(10, '0') + ' 00000 n \n';
  text += 'trailer\n<< /Size ' + (objects.length + 1) + ' /Root 1 0 R >>\nstartxref\n' + xref + '\n%%EOF\n';
  return text;
}

function paddingOf(length) {
  if (length <= 0)
    return '';
  if (length === 1)
    return '\n';
  return '%' + 'x'.repeat(length - 2) + '\n';
}

function makePdf(size) {
  let text = pdfWithPadding('');
  if (size === null)
    return text;
  if (size <= text.length)
    return text.slice(0, size);
  // The startxref number grows with the padding, so settle in a few rounds.
  let padding = size - text.length;
  for (let round = 0; round < 4 && text.length !== size; ++round) {
    text = pdfWithPadding(paddingOf(padding));
    padding += size - text.length;
  }
  return text;
}

document.getElementById('pdf').onclick = () => offerDocument('application/pdf', makePdf(pdfSize));
document.getElementById('text').onclick = () =>
  offerDocument('text/plain', 'Sınav kuralları\nSınav süresi 60 dakikadır.\n');
document.getElementById('charset').onclick = () =>
  offerDocument('text/plain;charset=utf-8', 'Çalışma notları: ğüşöçı ĞÜŞÖÇİ\n');
document.getElementById('empty-type').onclick = () => offerDocument('', 'Türü belirtilmemiş belge\n');
document.getElementById('revoked').onclick = () => offerDocument('text/plain', 'Geri alınmış belge\n', true);

// The other way pages hand out their blob documents: a link with a download
// attribute, clicked from script.
function offerDocumentByLink(type, text, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: type }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  return link.href;
}
window.offerDocumentByLink = offerDocumentByLink;
)";
}

namespace {
// Returns an empty string when no delay is given, so callers can always append the result.
// Otherwise it emits a script that, after the delay, navigates to the href of the element with id
// linkId. With 0 it goes on as soon as the timer fires. location.replace leaves no history entry
// for the page being left. linkId goes into the script unescaped, and every caller passes a plain
// literal.
std::string goOnAfter(std::optional<int> milliseconds, std::string_view linkId)
{
    if (!milliseconds)
        return {};
    return "<script>setTimeout(() => location.replace(document.getElementById('" + std::string(linkId) + "').href), "
        + std::to_string(*milliseconds) + ");</script>\n";
}
}

// The serial and introTarget are escaped. The beacon address is written into the script as given,
// so it relies on the options parser allowing only plain loopback characters in it.
std::string ExamPages::login(std::string_view serial, std::string_view introTarget, std::optional<int> goOnAfterMs,
                             const std::optional<std::string>& loadBeacon)
{
    std::string body = "<main>\n<h1>Sınav Girişi</h1>\n"
                       "<p>Seri numarası: <strong id=\"serial\">"
        + escaped(serial)
        + "</strong></p>\n"
          "<p>Sınava başlamak için aşağıdaki düğmeye basın.</p>\n"
          "<p><a class=\"button\" id=\"start\" href=\""
        + escaped(introTarget) + "\">Sınava Başla</a></p>\n</main>\n";
    // The timed step follows the #start link, so the automatic walk and a manual click reach the
    // same intro address with its token.
    body += goOnAfter(goOnAfterMs, "start");
    // The request fires on the window load event, once the page and its resources have loaded.
    // no-cors lets it go out without the response being readable, and no-store keeps it from being
    // answered from cache.
    if (loadBeacon)
        body += "<script>addEventListener('load', () => fetch('" + *loadBeacon
            + "', { mode: 'no-cors', cache: 'no-store' }));</script>\n";
    return page("Sınav Girişi", kBaseStyle, body);
}

std::string ExamPages::intro(std::optional<int> goOnAfterMs)
{
    // The timed step goes to the video page. The documents link is there for manual use.
    return page("Sınav Tanıtımı", kBaseStyle,
                "<main>\n<h1>Hoş geldiniz</h1>\n"
                "<p>Sınava başlamadan önce tanıtım videosunu izleyin ve belgeleri okuyun.</p>\n"
                "<p><a class=\"button\" id=\"video\" href=\"/exam/playvideo/1\">Tanıtım videosu</a></p>\n"
                "<p><a class=\"button\" id=\"documents\" href=\"/exam/documents\">Sınav belgeleri</a></p>\n"
                "</main>\n"
                    + goOnAfter(goOnAfterMs, "video"));
}

std::string ExamPages::video(bool withPlayerWrapper, std::optional<int> goOnAfterMs)
{
    // Both variants give the .video box 800×450. With the wrapper, the wrapper carries the 40px
    // 60px margin and the inner .video sits at its top left. Without it, the .stage > .video rule
    // applies the same margin. Either way the player rectangle starts at (60, 40), under the
    // absolutely placed overlay.
    const std::string player = withPlayerWrapper
        ? "<div class=\"plyr__video-wrapper\"><div class=\"video\"></div></div>\n"
        : "<div class=\"video\"></div>\n";
    // The overlay is a later sibling with z-index 10 that covers exactly the player rectangle. The
    // flow-root stage keeps the child's top margin inside the stage.
    return page("Video", kVideoStyle,
                "<div class=\"stage\">\n" + player + "<div class=\"overlay\">Kaplama</div>\n</div>\n"
                    + "<p style=\"margin: 0 60px\">Tanıtım videosu · "
                      "<a id=\"documents\" href=\"/exam/documents\">Sınav belgeleri</a></p>\n"
                    + goOnAfter(goOnAfterMs, "documents"));
}

std::string ExamPages::documents(std::optional<std::size_t> pdfSize, std::optional<int> offerAfterMs)
{
    // "null" makes the script's makePdf return the unpadded PDF. A smaller number cuts that PDF to
    // the given length. A larger one pads it with a comment line, recomputing for up to four
    // rounds because the startxref number grows with the padding.
    const std::string size = pdfSize ? std::to_string(*pdfSize) : "null";
    // The five buttons build their documents in page script, and the revoked one frees its blob
    // address before navigating to it. The three links are fetched from the service itself. With
    // offerAfterMs, the PDF button is clicked after that delay and the page moves to
    // /exam/finished after twice it. For example, 500 gives the offer at 500 ms and the move at
    // 1000 ms, both counted from when the script runs.
    return page("Sınav Belgeleri", kBaseStyle,
                "<main>\n<h1>Sınav belgeleri</h1>\n"
                "<p><button id=\"pdf\">Sınav kitapçığı (PDF)</button></p>\n"
                "<p><button id=\"text\">Sınav kuralları (metin)</button></p>\n"
                "<p><button id=\"charset\">Çalışma notları (UTF-8 metin)</button></p>\n"
                "<p><button id=\"empty-type\">Türü belirtilmemiş belge</button></p>\n"
                "<p><button id=\"revoked\">Geri alınmış belge</button></p>\n"
                // Files the server itself hands out for saving, which the
                // browser must not save.
                "<p><a id=\"download-link\" href=\"/exam/files/sinav-kurallari.txt\" download>"
                "Sınav kuralları (indirme bağlantısı)</a></p>\n"
                "<p><a id=\"attachment-link\" href=\"/exam/attachment\">Ek belge (metin)</a></p>\n"
                "<p><a id=\"attachment-zip-link\" href=\"/exam/attachment?type=zip\">Ek belge (arşiv)</a></p>\n"
                "</main>\n<script>\nconst pdfSize = "
                    + size + ";\n" + std::string(kDocumentsScript) + "</script>\n"
                    + (offerAfterMs ? "<script>setTimeout(() => document.getElementById('pdf').click(), "
                               + std::to_string(*offerAfterMs) + ");\nsetTimeout(() => location.assign('/exam/finished'), "
                               + std::to_string(2 * *offerAfterMs) + ");</script>\n"
                                    : std::string()));
}

std::string ExamPages::finished()
{
    return page("Sınav Tamamlandı", kBaseStyle,
                "<main>\n<h1>Sınav tamamlandı</h1>\n<p>Cevaplarınız kaydedildi. Uygulamadan çıkabilirsiniz.</p>\n"
                "</main>\n");
}

// The keydown listener is registered in the capture phase on the document, so a key is recorded
// before the focused input handles it. The explicit focus() call backs up the autofocus attribute.
std::string ExamPages::answerSheet()
{
    // Every key that reaches the page is recorded, so a test can tell which
    // keys the browser let through.
    return page("Cevap Kağıdı", kBaseStyle,
                "<main>\n<h1>Cevap kağıdı</h1>\n"
                "<p><input id=\"answer\" autofocus placeholder=\"Cevabınız\" style=\"font-size: 1.2rem\"></p>\n"
                "</main>\n<script>\nwindow.keysSeen = [];\n"
                "document.addEventListener('keydown', e => window.keysSeen.push(e.key), true);\n"
                "document.getElementById('answer').focus();\n</script>\n");
}

// Only the title is escaped here. Style and body go in as given, so callers must pass ready
// markup.
std::string ExamPages::page(std::string_view title, std::string_view style, std::string_view body)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    html += escaped(title);
    html += "</title>\n<style>";
    html += style;
    html += "</style>\n</head>\n<body>\n";
    html += body;
    html += "</body>\n</html>\n";
    return html;
}

std::string ExamPages::escaped(std::string_view text)
{
    // The length is passed explicitly, so a string_view that is not NUL-terminated is read
    // correctly. &, <, >, quotes and apostrophes become entities.
    const GUniquePtr<gchar> markup(g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
    // The returned std::string is built from a copy of the escaped text before markup goes out of
    // scope.
    return markup.get();
}
