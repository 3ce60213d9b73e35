/*
 * Turns names coming from other workstations into plain file names and writes attachments without
 * replacing files. NomeParaEnvio splits a path into the stored name and extension, and NomeSeguro
 * cleans them through Limpar, Proibido and Dispositivo. CaminhoLivre finds a free name in the
 * folder. Gravar creates the file exclusively and moves to the next free name when one is taken
 * meanwhile.
 */
#include "uChatArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace TChatArquivo {

namespace {

// A name keeps at most 150 characters and an extension at most 4.
constexpr int MaxNome = 150;
constexpr int MaxExtensao = 4;

bool Proibido(QChar c)
{
    // Rejects C0 controls, DEL, Unicode control and format characters, and the characters Windows
    // reserves in file names.
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
        || c.category() == QChar::Other_Format || QStringView(u"<>:\"/\\|?*").contains(c);
}

// Windows opens a device for these names whatever extension follows.
bool Dispositivo(const QString& base)
{
    static const QRegularExpression re(QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9¹²³]|LPT[0-9¹²³])$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The whole trimmed base must match, so "CONSOLE" passes while "con " and "COM1" are caught.
    return re.match(base.trimmed()).hasMatch();
}

QString Limpar(QString texto)
{
    // A folder part is dropped whole: only what follows the last separator counts.
    const qsizetype barra = std::max(texto.lastIndexOf(QLatin1Char('/')), texto.lastIndexOf(QLatin1Char('\\')));
    if (barra >= 0)
        texto = texto.mid(barra + 1);
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        r += Proibido(c) ? QChar(u'_') : c;
    // The replacement repeats until no ".." is left: "a...b" becomes "a..b" after one pass and
    // "a.b" after the next.
    while (r.contains(QStringLiteral("..")))
        r.replace(QStringLiteral(".."), QStringLiteral("."));
    // Windows drops trailing dots and blanks; leading dots would hide the file.
    while (!r.isEmpty() && (r.front() == u'.' || r.front().isSpace()))
        r.remove(0, 1);
    while (!r.isEmpty() && (r.back() == u'.' || r.back().isSpace()))
        r.chop(1);
    return r;
}

} // namespace

TNomeEnvio NomeParaEnvio(const QString& caminho)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    TNomeEnvio n;
    const qsizetype ponto = arquivo.indexOf(QLatin1Char('.'));
    // Example: "relatorio.final.pdf" gives Nome "RELATORIO" and Extensao "pdf"; a name without a
    // dot gives an empty extension.
    n.Nome = (ponto >= 0 ? arquivo.left(ponto) : arquivo).toUpper().left(MaxNome);
    const qsizetype ultimo = arquivo.lastIndexOf(QLatin1Char('.'));
    n.Extensao = ultimo >= 0 ? arquivo.mid(ultimo + 1) : QString();
    return n;
}

QString NomeSeguro(const QString& nome, const QString& extensao)
{
    QString base = Limpar(nome).left(MaxNome);
    QString ext;
    // Only ASCII letters and digits survive, and then only the first four.
    for (QChar c : extensao)
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            ext += c;
    ext = ext.left(MaxExtensao);
    if (base.isEmpty())
        base = QStringLiteral("ARQUIVO");
    // A device name followed by a dot, as in "NUL.backup", is caught through the part before the
    // first dot and becomes "_NUL.backup".
    const QString antesDoPonto = base.section(QLatin1Char('.'), 0, 0);
    if (Dispositivo(base) || Dispositivo(antesDoPonto))
        base.prepend(QLatin1Char('_'));
    return ext.isEmpty() ? base : base + QLatin1Char('.') + ext;
}

QString CaminhoLivre(const QString& pasta, const QString& nomeArquivo)
{
    const QDir dir(pasta);
    if (!QFileInfo::exists(dir.filePath(nomeArquivo)))
        return dir.filePath(nomeArquivo);
    const qsizetype ponto = nomeArquivo.lastIndexOf(QLatin1Char('.'));
    // ponto > 0 treats a name whose only dot is its first character as having no extension.
    // Example: if "RELATORIO.pdf" is taken, "RELATORIO (2).pdf" is tried, then "(3)", and so on
    // until a name is free.
    const QString base = ponto > 0 ? nomeArquivo.left(ponto) : nomeArquivo;
    const QString ext = ponto > 0 ? nomeArquivo.mid(ponto) : QString();
    for (int n = 2;; ++n) {
        const QString candidato = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext));
        if (!QFileInfo::exists(candidato))
            return candidato;
    }
}

QString Gravar(const QString& pasta, const QString& nome, const QString& extensao, const QByteArray& dados,
               QString* erro)
{
    const QString arquivo = NomeSeguro(nome, extensao);
    // NewOnly: another program creating the same name meanwhile makes us take the next one.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString caminho = CaminhoLivre(pasta, arquivo);
        QFile f(caminho);
        // A failed exclusive open with the path now existing means another writer took the name,
        // so the loop asks for the next free one; any other failure ends with its reason.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(caminho))
                continue;
            if (erro)
                *erro = f.errorString();
            return {};
        }
        // A short write or a failed flush removes the partial file, so no incomplete attachment
        // stays on disk.
        if (f.write(dados) != dados.size() || !f.flush()) {
            if (erro)
                *erro = f.errorString();
            f.close();
            f.remove();
            return {};
        }
        return caminho;
    }
    if (erro)
        *erro = QStringLiteral("nome de arquivo indisponível");
    return {};
}

} // namespace TChatArquivo
