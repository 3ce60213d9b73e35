/*
 * Reads, checks and writes the configuration file and turns it into database connection settings.
 * Ler reads at most 64 KiB and decodes UTF-8, falling back to Latin-1; it parses only the
 * [PARAMETROS] section and rejects unknown keys and engines, garbled encoded passwords, instance
 * names that leave the data root, and unsafe suffixes. A password may be stored encoded ("{ç}"
 * plus Base64), in the earlier form starting with "ç", or plain. SenhaBanco and SenhaAlternativa
 * choose what to try, and ParaBanco copies everything into a TConfigBanco. Escrever goes through
 * QSaveFile with owner-only permissions; RaizDados and ArquivoConfigDaLinha find the data folder
 * and the file.
 */
#include "uConfig.h"

#include "uGerais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#ifndef QUELVORA_SENHA_BANCO_PADRAO
#define QUELVORA_SENHA_BANCO_PADRAO ""
#endif

namespace {

const QChar Marcador(0x00E7);   // "ç"
const QString PrefixoCodificada = QStringLiteral("{\u00E7}");
// Larger than any configuration; a device or a wrong file is not read to the end.
constexpr qint64 TamanhoMaximo = 64 * 1024;

QString Invalido(const QString& motivo)
{
    return QStringLiteral("Config.ini inválido: ") + motivo;
}

// Always returns false, so callers can write return Falhar(...); with a null erro, only the result
// is reported.
bool Falhar(QString* erro, const QString& motivo)
{
    if (erro)
        *erro = Invalido(motivo);
    return false;
}

// The password inside the form this program writes; nothing when it is garbled.
std::optional<QString> DecodificarSenha(const QString& valor)
{
    // mid skips the prefix, and strict decoding rejects any stray character. The bytes must also
    // be valid UTF-8 starting with the marker, or the value counts as garbled.
    const auto bytes = QByteArray::fromBase64Encoding(valor.mid(PrefixoCodificada.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString embaralhada = utf8.decode(*bytes);
    if (utf8.hasError() || !embaralhada.startsWith(Marcador))
        return std::nullopt;
    return TGerais::Decript_Senha(embaralhada);
}

// A quoted value is never treated as encoded; quotes mean the password as typed, even if it begins
// with the prefix.
bool Codificada(const TConfigIni& c)
{
    return !c.SenhaEntreAspas && c.Senha.startsWith(PrefixoCodificada);
}

// An encoded value begins with "{", not the marker, so this form and the encoded form never
// overlap.
bool DeVersaoAnterior(const TConfigIni& c)
{
    return !c.SenhaEntreAspas && c.Senha.startsWith(Marcador);
}

} // namespace

bool TConfigIni::Existe(const QString& arquivo)
{
    // A dangling link or a folder is there too: only a missing name is a first start.
    return QFileInfo(arquivo).exists() || QFileInfo(arquivo).isSymLink();
}

// For example, "loja1" and the empty name pass, while "..", "a/b", "c:x", "dados.parcial" and any
// name with a control character fail.
bool TConfigIni::InstanciaValida(const QString& instancia)
{
    // Empty is the data root itself, as earlier versions used it.
    if (instancia == u"." || instancia == u".." || instancia.endsWith(QStringLiteral(".parcial")))
        return false;
    for (QChar c : instancia)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    return true;
}

bool TConfigIni::Ler(const QString& arquivo, TConfigIni& c, QString* erro)
{
    // c always starts from defaults; if a check fails partway, it may still hold the values parsed
    // up to that point.
    c = TConfigIni();
    const QFileInfo info(arquivo);
    if (info.isDir())
        return Falhar(erro, QStringLiteral("%1 é uma pasta").arg(QDir::toNativeSeparators(arquivo)));
    if (!info.isFile())
        return Falhar(erro, QStringLiteral("%1 não é um arquivo comum").arg(QDir::toNativeSeparators(arquivo)));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return Falhar(erro, QStringLiteral("não foi possível ler o arquivo (%1)").arg(f.errorString()));
    // Reading one byte past the limit tells an oversize file from one exactly at the limit,
    // without reading a device to its end.
    const QByteArray bytes = f.read(TamanhoMaximo + 1);
    if (f.error() != QFileDevice::NoError)
        return Falhar(erro, QStringLiteral("não foi possível ler o arquivo (%1)").arg(f.errorString()));
    if (bytes.size() > TamanhoMaximo)
        return Falhar(erro, QStringLiteral("arquivo grande demais para uma configuração"));
    // A file that is only whitespace counts as empty.
    if (bytes.trimmed().isEmpty())
        return Falhar(erro, QStringLiteral("arquivo vazio"));
    if (bytes.contains('\0'))
        return Falhar(erro, QStringLiteral("o arquivo não é texto"));

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    // Latin-1 accepts every byte, so decoding cannot fail after this fallback.
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);   // written on Windows in the ANSI code page
    // Dropping the byte-order mark lets a first line of "[PARAMETROS]" match.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);

    bool temSecao = false;
    bool naSecao = false;
    int numero = 0;
    // Only '\n' splits lines; trimmed() removes the '\r' of CRLF files. Line numbers in messages
    // count from 1.
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        ++numero;
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('['))) {
            if (!linha.endsWith(QLatin1Char(']')))
                return Falhar(erro, QStringLiteral("linha %1 ilegível: %2").arg(numero).arg(linha.left(40)));
            // Only [PARAMETROS] in any letter case turns naSecao on, and temSecao remembers it
            // even when another section follows.
            naSecao = linha.compare(QStringLiteral("[PARAMETROS]"), Qt::CaseInsensitive) == 0;
            temSecao = temSecao || naSecao;
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // igual <= 0 covers both a line without "=" and one starting with "=" (an empty key).
        if (igual <= 0) {
            // Lines of other sections are not ours; outside any section they are garbage.
            if (naSecao || !temSecao)
                return Falhar(erro, QStringLiteral("linha %1 ilegível: %2").arg(numero).arg(linha.left(40)));
            continue;
        }
        // Key lines of other sections are skipped without checking their keys.
        if (!naSecao)
            continue;
        const QString chave = linha.left(igual).trimmed().toUpper();
        QString valor = linha.mid(igual + 1).trimmed();
        bool aspas = false;
        // Trimming happens before unquoting, so SENHA=" a b " keeps " a b " with its spaces. A
        // lone quote character stays as it is.
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"'))) {
            valor = valor.mid(1, valor.size() - 2);
            aspas = true;
        }
        // Keys are compared upper-cased, so "servidor" also works; a repeated key keeps its last
        // value.
        if (chave == u"SERVIDOR")
            c.Servidor = valor;
        else if (chave == u"USUARIO")
            c.Usuario = valor;
        else if (chave == u"SENHA") {
            c.Senha = valor;
            c.SenhaEntreAspas = aspas;
        } else if (chave == u"BANCO")
            c.Banco = valor.toUpper();
        else if (chave == u"SUFIXO_BASE")
            c.SufixoBase = valor;
        else
            return Falhar(erro, QStringLiteral("chave desconhecida \"%1\" na linha %2").arg(linha.left(igual).trimmed()).arg(numero));
    }
    if (!temSecao)
        return Falhar(erro, QStringLiteral("seção [PARAMETROS] ausente"));
    // An empty BANCO is allowed; ParaBanco treats it as SQLITE.
    if (!c.Banco.isEmpty() && c.Banco != u"SQLITE" && c.Banco != u"POSTGRESQL")
        return Falhar(erro, QStringLiteral("BANCO \"%1\" desconhecido (use SQLITE ou POSTGRESQL)").arg(c.Banco));
    if (Codificada(c) && !DecodificarSenha(c.Senha))
        return Falhar(erro, QStringLiteral("SENHA ilegível"));
    // The instance names one folder directly under the data root; it never leads elsewhere.
    if (c.Banco != u"POSTGRESQL" && !InstanciaValida(TConexao::ParteInstancia(c.Servidor)))
        return Falhar(erro, QStringLiteral("SERVIDOR \"%1\" inválido: a instância deve ser o nome de uma pasta "
                                           "dentro da pasta de dados").arg(c.Servidor));
    // The suffix becomes part of a database name in the server's commands.
    static const QRegularExpression sufixoValido(QStringLiteral("^[A-Za-z0-9_]*$"));
    // The pattern also accepts an empty suffix; a name ending in "_parcial" is refused.
    if (!sufixoValido.match(c.SufixoBase).hasMatch() || c.SufixoBase.endsWith(QStringLiteral("_parcial")))
        return Falhar(erro, QStringLiteral("SUFIXO_BASE \"%1\" inválido (use letras, algarismos e _)").arg(c.SufixoBase));
    return true;
}

bool TConfigIni::Escrever(const QString& arquivo, QString* erro) const
{
    // The folder is created first because QSaveFile does not create missing directories.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    // Values that would lose their spaces or be taken for another form go in quotes.
    auto valor = [](const QString& v, bool aspas) {
        // For example, " abc" is written as "\" abc\"" so Ler's trim keeps the space. A value
        // beginning with a quote is wrapped so Ler strips only the added pair.
        return aspas || v != v.trimmed() || v.startsWith(QLatin1Char('"')) ? QLatin1Char('"') + v + QLatin1Char('"') : v;
    };
    // Lines end in CRLF, which Ler accepts because it trims each line.
    QString texto = QStringLiteral("[PARAMETROS]\r\nSERVIDOR=%1\r\nUSUARIO=%2\r\nSENHA=%3\r\nBANCO=%4\r\n")
                              .arg(valor(Servidor, false), valor(Usuario, false), valor(Senha, SenhaEntreAspas),
                                   valor(Banco, false));
    // SUFIXO_BASE is written only when set, and never quoted.
    if (!SufixoBase.isEmpty())
        texto += QStringLiteral("SUFIXO_BASE=%1\r\n").arg(SufixoBase);
    f.write(texto.toUtf8());
    // The password is only scrambled, so the file is for its owner's eyes only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commit replaces the target only on success; on failure the previous file stays as it was.
    if (!f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

bool TConfigIni::EscreverPadrao(const QString& arquivo, QString* erro)
{
    TConfigIni c;
    c.Servidor = QStringLiteral("localhost,1433");
    c.Usuario = QStringLiteral("sa");
    // The default password is stored in the encoded form, never the earlier or plain one.
    c.Senha = CodificarSenha(QStringLiteral(QUELVORA_SENHA_BANCO_PADRAO));
    // Because the engine is SQLITE, Ler checks the instance part of this SERVIDOR when the file is
    // read back.
    c.Banco = QStringLiteral("SQLITE");
    return c.Escrever(arquivo, erro);
}

QString TConfigIni::CodificarSenha(const QString& senha)
{
    // Base64 keeps every character of the scrambled text (trailing spaces, line breaks)
    // and can never be mistaken for a password typed by hand.
    return PrefixoCodificada + QString::fromLatin1(TGerais::Encript_Senha(senha).toUtf8().toBase64());
}

QString TConfigIni::SenhaBanco() const
{
    // The order is encoded, then the earlier form, then plain. A garbled encoded value yields an
    // empty password, though Ler already refuses such a file.
    if (Codificada(*this))
        return DecodificarSenha(Senha).value_or(QString());
    if (DeVersaoAnterior(*this))
        return TGerais::Decript_Senha(Senha);
    return Senha;
}

QString TConfigIni::SenhaAlternativa() const
{
    // An earlier-form value may also be a typed password that happens to start with the marker, so
    // its raw text is offered as the fallback.
    return DeVersaoAnterior(*this) ? Senha : QString();
}

TConfigBanco TConfigIni::ParaBanco(const QString& raizDados) const
{
    TConfigBanco b;
    // An empty BANCO becomes SQLITE here.
    b.Banco = Banco.isEmpty() ? QStringLiteral("SQLITE") : Banco;
    b.Servidor = Servidor;
    b.Usuario = Usuario;
    b.Senha = SenhaBanco();
    b.SenhaAlternativa = SenhaAlternativa();
    b.RaizDados = raizDados;
    b.SufixoBase = SufixoBase;
    return b;
}

QString RaizDados()
{
    // A relative path is resolved against the current directory and gets a trailing slash, so
    // callers can append names directly.
    const QString definida = qEnvironmentVariable("QUELVORA_DADOS");
    if (!definida.isEmpty())
        return QDir(definida).absolutePath() + QLatin1Char('/');
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Tarvenco/");
#else
    return QDir::homePath() + QStringLiteral("/Tarvenco/");
#endif
}

QString ArquivoConfigDaLinha(const QStringList& argumentos, const QString& pastaExecutavel)
{
    // Index 0, the program name, is skipped, and the first matching option wins. A trailing
    // "--config" with no file is ignored and the search goes on.
    for (int i = 1; i < argumentos.size(); ++i) {
        if (argumentos[i] == u"--config" && i + 1 < argumentos.size())
            return QFileInfo(argumentos[i + 1]).absoluteFilePath();
        // mid(9) takes what follows the nine characters of "--config="; a relative path resolves
        // against the current directory.
        if (argumentos[i].startsWith(u"--config="))
            return QFileInfo(argumentos[i].mid(9)).absoluteFilePath();
    }
    // Without the option, the file is Config.ini in the executable's folder.
    return QDir(pastaExecutavel).filePath(QStringLiteral("Config.ini"));
}
