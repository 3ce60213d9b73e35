/*
 * Signs and checks update files with libsodium's Ed25519 detached signatures. A secret key is
 * stored as a text file with a header line and a hex line. TManifesto describes a file by its
 * version, name, size, SHA-256 and return flag, and Selar turns the manifest text into a seal:
 * base64 text, a dot, then the base64 signature. ConferirArquivo reverses this: it splits the
 * seal, verifies the signature over the manifest text, and only then compares the fields with the
 * file and the expected versions. An empty result from ConferirArquivo means every check passed.
 */
#include "uAssinatura.h"

#include "uVersaoPrograma.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <stdexcept>

#ifndef QUELVORA_CHAVE_PUBLICA_ATUALIZACAO
#define QUELVORA_CHAVE_PUBLICA_ATUALIZACAO ""
#endif

namespace Assinatura {
namespace {
const QByteArray Cabecalho("QUELVORA-CHAVE-ASSINATURA-1");
const QByteArray CabecalhoManifesto("QUELVORA-MANIFESTO-1");

// sodium_init returns a negative value only on failure, and it may be called again after the first
// time, so each public function calls this first. A failure becomes a runtime_error.
void IniciarSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium indisponível");
}
} // namespace

TParChaves GerarChaves()
{
    IniciarSodium();
    TParChaves par;
    par.Publica.resize(crypto_sign_PUBLICKEYBYTES);
    par.Secreta.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(par.Publica.data()),
                        reinterpret_cast<unsigned char*>(par.Secreta.data()));
    return par;
}

QByteArray Assinar(const QByteArray& dados, const QByteArray& chaveSecreta)
{
    IniciarSodium();
    // A key of the wrong length yields an empty signature, which Selar turns into an empty seal.
    if (chaveSecreta.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray assinatura(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(assinatura.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(dados.constData()), dados.size(),
                         reinterpret_cast<const unsigned char*>(chaveSecreta.constData()));
    return assinatura;
}

bool Verificar(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublica)
{
    IniciarSodium();
    // Lengths are checked before libsodium reads the buffers, so a truncated signature simply
    // returns false.
    if (assinatura.size() != crypto_sign_BYTES || chavePublica.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                       reinterpret_cast<const unsigned char*>(dados.constData()), dados.size(),
                                       reinterpret_cast<const unsigned char*>(chavePublica.constData())) == 0;
}

bool GravarChaveSecreta(const QString& arquivo, const QByteArray& chaveSecreta, QString* erro)
{
    // NewOnly: an existing key file is never replaced, not even by a second run at the same moment.
    QFile f(arquivo);
    // NewOnly fails when the file already exists; in that case the message says so instead of
    // giving the system's error text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (erro)
            *erro = QFileInfo::exists(arquivo)
                ? QStringLiteral("O arquivo de chave %1 já existe e não será substituído.").arg(arquivo)
                : f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The file has two lines: the header, then the 64-byte secret key as 128 hex digits.
    const QByteArray texto = Cabecalho + '\n' + chaveSecreta.toHex() + '\n';
    if (f.write(texto) != texto.size() || !f.flush()) {
        if (erro)
            *erro = f.errorString();
        // A partly written file is removed, because NewOnly would otherwise block every later
        // attempt under that name.
        f.close();
        f.remove();
        return false;
    }
    return true;
}

std::optional<QByteArray> LerChaveSecreta(const QString& arquivo, QString* erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = f.errorString();
        return std::nullopt;
    }
    // Only the first 4096 bytes are read. Trimming each line accepts CRLF endings, and a key line
    // that does not decode to exactly the secret key's length is refused below.
    const QList<QByteArray> linhas = f.read(4096).split('\n');
    const QByteArray chave = linhas.size() >= 2 ? QByteArray::fromHex(linhas[1].trimmed()) : QByteArray();
    if (linhas.value(0).trimmed() != Cabecalho || chave.size() != crypto_sign_SECRETKEYBYTES) {
        if (erro)
            *erro = QStringLiteral("O arquivo não é uma chave de assinatura do Quelvora.");
        return std::nullopt;
    }
    return chave;
}

QByteArray ChavePublicaDe(const QByteArray& chaveSecreta)
{
    IniciarSodium();
    if (chaveSecreta.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray publica(crypto_sign_PUBLICKEYBYTES, '\0');
    // libsodium's Ed25519 secret key contains the public key, so it is extracted rather than
    // recomputed.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publica.data()),
                                 reinterpret_cast<const unsigned char*>(chaveSecreta.constData()));
    return publica;
}

QByteArray ChavePublicaConfiada()
{
    // Text that does not decode to exactly a public key's length gives an empty key, and
    // ConferirArquivo refuses every file when the key is empty.
    const QByteArray chave = QByteArray::fromHex(QByteArrayLiteral(QUELVORA_CHAVE_PUBLICA_ATUALIZACAO));
    return chave.size() == crypto_sign_PUBLICKEYBYTES ? chave : QByteArray();
}

TManifesto TManifesto::De(const QByteArray& dados, const QString& versao, const QString& nome, bool retorno)
{
    // Only the version is trimmed. The hash covers the exact bytes, so any change to the file
    // changes the SHA256 line.
    return {versao.trimmed(), nome, dados.size(), QCryptographicHash::hash(dados, QCryptographicHash::Sha256), retorno};
}

QByteArray TManifesto::Texto() const
{
    // One field per line after the header, for example Tamanho=1048576 and Retorno=0. The
    // signature covers exactly these bytes.
    return CabecalhoManifesto + "\nVersao=" + Versao.toUtf8() + "\nNome=" + Nome.toUtf8()
        + "\nTamanho=" + QByteArray::number(Tamanho) + "\nSHA256=" + Sha256.toHex()
        + "\nRetorno=" + (Retorno ? "1" : "0") + '\n';
}

std::optional<TManifesto> TManifesto::Ler(const QByteArray& texto)
{
    const QList<QByteArray> linhas = texto.split('\n');
    if (linhas.value(0) != CabecalhoManifesto)
        return std::nullopt;
    TManifesto m;
    bool tamanhoOk = false;
    for (const QByteArray& linha : linhas.mid(1)) {
        const qsizetype igual = linha.indexOf('=');
        // Lines without '=' or with nothing before it are skipped, which includes the empty piece
        // after the final newline. Unknown keys are ignored, and a repeated key keeps its last
        // value.
        if (igual <= 0)
            continue;
        const QByteArray chave = linha.left(igual);
        const QByteArray valor = linha.mid(igual + 1);
        if (chave == "Versao")
            m.Versao = QString::fromUtf8(valor);
        else if (chave == "Nome")
            m.Nome = QString::fromUtf8(valor);
        else if (chave == "Tamanho")
            m.Tamanho = valor.toLongLong(&tamanhoOk);
        else if (chave == "SHA256")
            m.Sha256 = QByteArray::fromHex(valor);
        else if (chave == "Retorno")
            m.Retorno = valor == "1";
    }
    // Every field except Retorno must be present and valid: a parseable version, a name, a numeric
    // size and a 32-byte SHA-256.
    if (m.Versao.isEmpty() || !PartesVersao(m.Versao) || m.Nome.isEmpty() || !tamanhoOk || m.Sha256.size() != 32)
        return std::nullopt;
    return m;
}

QByteArray Selar(const TManifesto& manifesto, const QByteArray& chaveSecreta)
{
    const QByteArray texto = manifesto.Texto();
    const QByteArray assinatura = Assinar(texto, chaveSecreta);
    if (assinatura.isEmpty())
        return {};
    // Base64 never contains '.', so the dot separates the two parts.
    return texto.toBase64() + '.' + assinatura.toBase64();
}

namespace {
struct TSeloLido {
    QByteArray Texto;
    QByteArray Assinatura;
};
std::optional<TSeloLido> LerSelo(const QByteArray& selo)
{
    // Exactly one dot is required. Invalid base64 is not rejected here; it fails signature
    // verification later.
    const QList<QByteArray> partes = selo.trimmed().split('.');
    if (partes.size() != 2)
        return std::nullopt;
    return TSeloLido{QByteArray::fromBase64(partes[0]), QByteArray::fromBase64(partes[1])};
}
} // namespace

std::optional<TManifesto> ManifestoDoSelo(const QByteArray& selo)
{
    const auto lido = LerSelo(selo);
    // Reads the manifest without verifying the signature.
    return lido ? TManifesto::Ler(lido->Texto) : std::nullopt;
}

QString ConferirArquivo(const QByteArray& dados, const QByteArray& selo, const QByteArray& chavePublica,
                        const TEsperado& esperado, TManifesto* manifesto)
{
    const QString naoConfere =
        QStringLiteral("A assinatura da versão publicada não confere: o arquivo foi alterado ou assinado com outra chave.");
    // The checks run in order and the first failing one returns its message; with no trusted key,
    // nothing else is examined.
    if (chavePublica.isEmpty())
        return QStringLiteral("Esta instalação não tem chave pública de atualização: nenhuma versão pode ser instalada.");
    if (selo.trimmed().isEmpty())
        return QStringLiteral("A versão publicada não está assinada.");
    const auto lido = LerSelo(selo);
    if (!lido)
        return QStringLiteral("A versão publicada tem uma assinatura que não cobre a sua versão: publique-a de novo.");
    // The signature is verified over the decoded manifest text before any field is parsed or
    // relied on.
    if (!Verificar(lido->Texto, lido->Assinatura, chavePublica))
        return naoConfere;
    const auto m = TManifesto::Ler(lido->Texto);
    if (!m)
        return naoConfere;
    if (m->Nome != esperado.Nome)
        return QStringLiteral("A assinatura é do arquivo \"%1\", não de \"%2\".").arg(m->Nome, esperado.Nome);
    // The size and SHA-256 tie the signed manifest to these exact bytes.
    if (m->Tamanho != dados.size() || m->Sha256 != QCryptographicHash::hash(dados, QCryptographicHash::Sha256))
        return naoConfere;
    if (!VersaoPublicadaConfere(esperado.VersaoPublicada, m->Versao))
        return QStringLiteral("A versão assinada (%1) difere da versão publicada (%2): o arquivo não será instalado.")
            .arg(m->Versao, esperado.VersaoPublicada);
    const auto ordem = CompararVersoes(m->Versao, esperado.VersaoPropria);
    // A version that cannot be compared, that gives a zero comparison with the one in use, or that
    // is older without the signed Retorno flag is refused.
    if (!ordem || *ordem == 0 || (*ordem < 0 && !m->Retorno))
        return QStringLiteral("A versão %1 não é mais nova que a versão em uso (%2): o arquivo não será instalado.")
            .arg(m->Versao, esperado.VersaoPropria);
    // The manifest is passed back only when every check has passed.
    if (manifesto)
        *manifesto = *m;
    return {};
}

} // namespace Assinatura
