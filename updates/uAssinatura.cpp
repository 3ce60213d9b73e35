#include "uAssinatura.h"

#include <QFile>
#include <QSaveFile>
#include <sodium.h>
#include <stdexcept>

#ifndef QUELVORA_CHAVE_PUBLICA_ATUALIZACAO
#define QUELVORA_CHAVE_PUBLICA_ATUALIZACAO ""
#endif

namespace Assinatura {
namespace {
const QByteArray Cabecalho("QUELVORA-CHAVE-ASSINATURA-1");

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
    if (assinatura.size() != crypto_sign_BYTES || chavePublica.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                       reinterpret_cast<const unsigned char*>(dados.constData()), dados.size(),
                                       reinterpret_cast<const unsigned char*>(chavePublica.constData())) == 0;
}

bool GravarChaveSecreta(const QString& arquivo, const QByteArray& chaveSecreta, QString* erro)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(Cabecalho + '\n' + chaveSecreta.toHex() + '\n');
    if (!f.commit()) {
        if (erro)
            *erro = f.errorString();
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
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publica.data()),
                                 reinterpret_cast<const unsigned char*>(chaveSecreta.constData()));
    return publica;
}

QByteArray ChavePublicaConfiada()
{
    const QByteArray chave = QByteArray::fromHex(QByteArrayLiteral(QUELVORA_CHAVE_PUBLICA_ATUALIZACAO));
    return chave.size() == crypto_sign_PUBLICKEYBYTES ? chave : QByteArray();
}

QString ConferirArquivo(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublica)
{
    if (chavePublica.isEmpty())
        return QStringLiteral("Esta instalação não tem chave pública de atualização: nenhuma versão pode ser instalada.");
    if (assinatura.isEmpty())
        return QStringLiteral("A versão publicada não está assinada.");
    if (!Verificar(dados, assinatura, chavePublica))
        return QStringLiteral("A assinatura da versão publicada não confere: o arquivo foi alterado ou assinado com outra chave.");
    return {};
}

} // namespace Assinatura
