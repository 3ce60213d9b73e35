#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// A failure of reading a certificate or signing a file; the message is for the user.
class TErroAssinatura {
public:
    explicit TErroAssinatura(QString mensagem) : FMensagem(std::move(mensagem)) {}
    const QString& Mensagem() const { return FMensagem; }

private:
    QString FMensagem;
};

// Reads a file the user named, refusing anything but a regular file (a device or a FIFO
// would be read forever or wait forever) and anything larger than `limite` bytes.
// `descricao` names it in the messages ("do certificado"). Throws TErroAssinatura.
QByteArray LerArquivoLimitado(const QString& arquivo, qint64 limite, const QString& descricao);
constexpr qint64 LimiteCertificado = 1 << 20;          // A1 files are a few kilobytes
constexpr qint64 LimitePdf = 256LL * 1024 * 1024;

// The public facts of a certificate, as shown to the user and kept in the catalogue.
struct TDadosCertificado {
    QString Titular;     // subject's common name
    QString Emissor;     // issuer's common name
    // The holder's CPF (11 digits) as ICP-Brasil certificates for people carry it: in the
    // subject alternative name (other name 2.16.76.1.3.1: birth date, then the CPF) or
    // after the last ":" of the common name. Empty when the certificate has none.
    QString Cpf;
    // The holder's name without the ":CPF" part.
    QString NomeTitular() const;
    QDateTime ValidoDe;  // UTC
    QDateTime ValidoAte; // UTC
    QByteArray Der;      // the certificate itself (public part only)

    // Reads a DER certificate (as kept in the catalogue). Throws TErroAssinatura.
    static TDadosCertificado DeDer(const QByteArray& der);
};

// An A1 certificate file (PKCS#12) opened with its password: the private key, the
// certificate and the chain the file holds. The password is used only to open it.
class TCertificadoA1 {
public:
    // Throws TErroAssinatura for an unreadable file, a wrong password, a file without
    // private key, a key that is not the certificate's and a certificate out of its
    // validity at `agora`.
    static TCertificadoA1 Abrir(const QString& arquivo, const QByteArray& senha,
                                const QDateTime& agora = QDateTime::currentDateTimeUtc());
    TCertificadoA1(TCertificadoA1&&) noexcept;
    TCertificadoA1& operator=(TCertificadoA1&&) noexcept;
    ~TCertificadoA1();

    const TDadosCertificado& Dados() const { return FDados; }
    // A detached CMS signature (DER) of `conteudo`, with the signing time, the
    // signing-certificate attribute and the whole chain.
    QByteArray AssinarCms(const QByteArray& conteudo) const;

private:
    struct TInterno;
    explicit TCertificadoA1(std::unique_ptr<TInterno> interno);
    std::unique_ptr<TInterno> F;
    TDadosCertificado FDados;
};

// Signs the PDF `entrada` into `saida` (a new file; `entrada` is left as it was) as an
// incremental update holding an invisible signature field. On any failure no `saida`
// is left behind. Throws TErroAssinatura.
void AssinarPdf(const QString& entrada, const QString& saida, const TCertificadoA1& certificado,
                const QString& motivo = QString());
