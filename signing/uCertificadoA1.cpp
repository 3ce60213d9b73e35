/*
 * Opens PKCS#12 certificate files with OpenSSL and makes detached CMS signatures, with helpers
 * that read the public facts of an X.509 certificate. OpenSSL objects are held by unique_ptr types
 * whose deleters call the matching free function, so an early throw releases them. Abrir reads the
 * file through LerArquivoLimitado, checks the password against the MAC, and parses the key,
 * certificate and chain into TInterno. It then checks that the key matches and that the
 * certificate is valid, and the constructor fills the public data through LerDados. AssinarCms
 * uses that TInterno for each signature, and failures surface as TErroAssinatura.
 */
#include "uCertificadoA1.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QTimeZone>

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// Turns a free function given as a template argument into a stateless unique_ptr deleter, so the
// aliases below need no extra storage.
template <auto Libera>
struct TLibera {
    template <typename T>
    void operator()(T* p) const { Libera(p); }
};
using TBio = std::unique_ptr<BIO, TLibera<BIO_free>>;
using TPkcs12 = std::unique_ptr<PKCS12, TLibera<PKCS12_free>>;
using TX509 = std::unique_ptr<X509, TLibera<X509_free>>;
using TChave = std::unique_ptr<EVP_PKEY, TLibera<EVP_PKEY_free>>;
using TCms = std::unique_ptr<CMS_ContentInfo, TLibera<CMS_ContentInfo_free>>;
using TCertAss = std::unique_ptr<ESS_SIGNING_CERT_V2, TLibera<ESS_SIGNING_CERT_V2_free>>;

// Frees the stack and each certificate in it, since sk_X509_free alone would free only the stack.
void LiberaPilha(STACK_OF(X509)* p) { sk_X509_pop_free(p, X509_free); }
using TPilha = std::unique_ptr<STACK_OF(X509), TLibera<LiberaPilha>>;

QString UltimoErroSsl()
{
    // Takes the most recent error and then empties the whole queue, so a later message does not
    // pick up stale entries. Returns empty when the queue had none.
    const unsigned long e = ERR_peek_last_error();
    ERR_clear_error();
    if (e == 0)
        return QString();
    char texto[256];
    ERR_error_string_n(e, texto, sizeof texto);
    return QString::fromUtf8(texto);
}

QString NomeComum(const X509_NAME* nome)
{
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0) {
        // No CN: the whole name, one line.
        char texto[512];
        X509_NAME_oneline(nome, texto, sizeof texto);
        return QString::fromUtf8(texto);
    }
    unsigned char* utf8 = nullptr;
    // ASN1_STRING_to_UTF8 allocates the buffer and returns its length, or a negative value with
    // nothing to free.
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i)));
    if (n < 0)
        return QString();
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    return r;
}

QDateTime Momento(const ASN1_TIME* t)
{
    // ASN1_TIME_to_tm gives years since 1900 and months counted from 0, hence the +1900 and +1. An
    // unparsable time gives a null QDateTime.
    tm partes{};
    if (!ASN1_TIME_to_tm(t, &partes))
        return QDateTime();
    return QDateTime(QDate(partes.tm_year + 1900, partes.tm_mon + 1, partes.tm_mday),
                     QTime(partes.tm_hour, partes.tm_min, partes.tm_sec), QTimeZone::utc());
}

bool SoDigitos(const QString& s, int n)
{
    if (s.size() != n)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// ICP-Brasil, people: other name 2.16.76.1.3.1 holds the birth date (ddmmaaaa) followed
// by the CPF, then further registrations.
QString CpfNomeAlternativo(X509* cert)
{
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!nomes)
        return QString();
    // Made once per call and freed at the end. If it cannot be made, no entry matches and the
    // result is empty.
    ASN1_OBJECT* pessoaFisica = OBJ_txt2obj("2.16.76.1.3.1", 1);
    QString cpf;
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && cpf.isEmpty(); ++i) {
        ASN1_OBJECT* tipo = nullptr;
        ASN1_TYPE* valor = nullptr;
        if (!GENERAL_NAME_get0_otherName(sk_GENERAL_NAME_value(nomes, i), &tipo, &valor) || !valor || !pessoaFisica
            || OBJ_cmp(tipo, pessoaFisica) != 0)
            continue;
        switch (valor->type) {
        case V_ASN1_OCTET_STRING:
        case V_ASN1_PRINTABLESTRING:
        case V_ASN1_UTF8STRING:
        case V_ASN1_IA5STRING: {
            const ASN1_STRING* s = valor->value.asn1_string;
            const QString texto = QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                                      ASN1_STRING_length(s));
            // Skips the eight birth-date characters: for text 01021980 followed by 12345678901,
            // mid(8, 11) gives 12345678901. Shorter text or text that is not digits is ignored.
            if (SoDigitos(texto.mid(8, 11), 11))
                cpf = texto.mid(8, 11);
            break;
        }
        default:
            break;
        }
    }
    ASN1_OBJECT_free(pessoaFisica);
    GENERAL_NAMES_free(nomes);
    return cpf;
}

QString CpfDoCertificado(X509* cert, const QString& titular)
{
    const QString alternativo = CpfNomeAlternativo(cert);
    if (!alternativo.isEmpty())
        return alternativo;
    // Fallback for common names such as NAME:12345678901. The text after the last colon, trimmed,
    // counts only when it is exactly eleven digits.
    const int doisPontos = titular.lastIndexOf(u':');
    const QString final = doisPontos < 0 ? QString() : titular.mid(doisPontos + 1).trimmed();
    return SoDigitos(final, 11) ? final : QString();
}

TDadosCertificado LerDados(X509* cert)
{
    TDadosCertificado d;
    d.Titular = NomeComum(X509_get_subject_name(cert));
    d.Cpf = CpfDoCertificado(cert, d.Titular);
    d.Emissor = NomeComum(X509_get_issuer_name(cert));
    d.ValidoDe = Momento(X509_get0_notBefore(cert));
    d.ValidoAte = Momento(X509_get0_notAfter(cert));
    // The first call measures the DER size and the second writes it. A copy of the pointer is
    // passed because i2d_X509 advances it past the output.
    const int n = i2d_X509(cert, nullptr);
    d.Der.resize(n);
    auto* p = reinterpret_cast<unsigned char*>(d.Der.data());
    i2d_X509(cert, &p);
    return d;
}

QString Data(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

QString TDadosCertificado::NomeTitular() const
{
    const int doisPontos = Titular.lastIndexOf(u':');
    // doisPontos > 0 leaves whole a name that starts with a colon. FULANO:12345678901 gives
    // FULANO, while FULANO:ABC stays as it is.
    return doisPontos > 0 && SoDigitos(Titular.mid(doisPontos + 1).trimmed(), 11) ? Titular.left(doisPontos).trimmed()
                                                                                : Titular;
}

TDadosCertificado TDadosCertificado::DeDer(const QByteArray& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    TX509 cert(d2i_X509(nullptr, &p, der.size()));
    if (!cert)
        throw TErroAssinatura(QStringLiteral("O certificado guardado não pôde ser lido."));
    return LerDados(cert.get());
}

// Holds the private key, the certificate and the chain, each released by its own deleter. It is
// defined only here, so the header needs no OpenSSL types.
struct TCertificadoA1::TInterno {
    TChave Chave;
    TX509 Cert;
    TPilha Cadeia;
};

QByteArray LerArquivoLimitado(const QString& arquivo, qint64 limite, const QString& descricao)
{
    const auto ilegivel = [&] {
        return TErroAssinatura(QStringLiteral("Não foi possível ler o arquivo %1 \"%2\".").arg(descricao, arquivo));
    };
#ifdef Q_OS_UNIX
    // Opened without waiting (a FIFO with no writer would block here), then checked on
    // the descriptor itself, so what is read is what was checked.
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw ilegivel();
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw TErroAssinatura(QStringLiteral("O arquivo %1 \"%2\" não é um arquivo comum.").arg(descricao, arquivo));
    }
    QFile f;
    // AutoCloseHandle hands the descriptor to QFile, which closes it from here on; before this
    // point it is closed by hand on each failure.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ilegivel();
    }
#else
    if (!QFileInfo(arquivo).isFile())
        throw TErroAssinatura(QStringLiteral("O arquivo %1 \"%2\" não é um arquivo comum.").arg(descricao, arquivo));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ilegivel();
#endif
    // Read one byte past the limit: the size the system gave may already be out of date.
    const QByteArray bytes = f.read(limite + 1);
    if (f.error() != QFileDevice::NoError)
        throw ilegivel();
    // With limite at 1 MiB, a file of exactly 1 MiB passes and one byte more is refused. The
    // message divides by 1 MiB, so it shows 1.
    if (bytes.size() > limite)
        throw TErroAssinatura(QStringLiteral("O arquivo %1 \"%2\" é grande demais (mais de %3 MB).")
                                  .arg(descricao, arquivo).arg(limite / (1024 * 1024)));
    return bytes;
}

TCertificadoA1::TCertificadoA1(std::unique_ptr<TInterno> interno) : F(std::move(interno)), FDados(LerDados(F->Cert.get())) {}
// These are defaulted here and not in the header because unique_ptr<TInterno> needs the complete
// type to move or destroy it.
TCertificadoA1::TCertificadoA1(TCertificadoA1&&) noexcept = default;
TCertificadoA1& TCertificadoA1::operator=(TCertificadoA1&&) noexcept = default;
TCertificadoA1::~TCertificadoA1() = default;

TCertificadoA1 TCertificadoA1::Abrir(const QString& arquivo, const QByteArray& senha, const QDateTime& agora)
{
    // Files exported by older systems use RC2/3DES, which OpenSSL 3 keeps in its legacy provider.
    static const bool legado = [] {
        OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        ERR_clear_error();
        return true;
    }();
    (void)legado;

    const QByteArray bytes = LerArquivoLimitado(arquivo, LimiteCertificado, QStringLiteral("do certificado"));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // A parse failure means the bytes are not PKCS#12. The queue is cleared so that no stale
    // library text reaches a later message.
    TPkcs12 p12(d2i_PKCS12(nullptr, &p, bytes.size()));
    if (!p12) {
        ERR_clear_error();
        throw TErroAssinatura(
            QStringLiteral("O arquivo \"%1\" não é um certificado digital A1 (.pfx ou .p12).").arg(arquivo));
    }
    // An empty password may have been encoded either as no password or as an empty one.
    const char* s = senha.constData();
    // Files without a MAC skip this check. With a MAC, the given password is tried, and for an
    // empty password the null password is tried as well.
    if (PKCS12_mac_present(p12.get()) && !PKCS12_verify_mac(p12.get(), s, int(senha.size()))
        && !(senha.isEmpty() && PKCS12_verify_mac(p12.get(), nullptr, 0))) {
        ERR_clear_error();
        throw TErroAssinatura(QStringLiteral("Senha do certificado incorreta."));
    }
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    // PKCS12_parse allocates the three outputs, and TInterno adopts them at once so that each
    // throw below frees them.
    if (!PKCS12_parse(p12.get(), s, &chave, &cert, &cadeia))
        throw TErroAssinatura(QStringLiteral("Não foi possível abrir o certificado: %1").arg(UltimoErroSsl()));
    auto interno = std::make_unique<TInterno>();
    interno->Chave.reset(chave);
    interno->Cert.reset(cert);
    interno->Cadeia.reset(cadeia);
    // Without a key the file's certificates all come back as "others".
    if (!chave)
        throw TErroAssinatura(QStringLiteral("O arquivo \"%1\" não contém a chave privada do certificado: "
                                             "exporte-o novamente incluindo a chave privada.")
                                  .arg(arquivo));
    if (!cert)
        throw TErroAssinatura(QStringLiteral("O arquivo \"%1\" não contém um certificado.").arg(arquivo));
    const QString titular = NomeComum(X509_get_subject_name(cert));
    // Confirms the key belongs to the certificate; otherwise signatures would not verify against
    // the certificate sent with them.
    if (!X509_check_private_key(cert, chave)) {
        ERR_clear_error();
        throw TErroAssinatura(QStringLiteral("A chave privada do arquivo não corresponde ao certificado de %1.").arg(titular));
    }
    // X509_cmp_time is negative when the certificate's time is before t. A negative result for
    // notAfter means expired, and a positive one for notBefore means not yet valid.
    time_t t = agora.toSecsSinceEpoch();
    if (X509_cmp_time(X509_get0_notAfter(cert), &t) < 0)
        throw TErroAssinatura(QStringLiteral("O certificado de %1 venceu em %2.")
                                  .arg(titular, Data(Momento(X509_get0_notAfter(cert)))));
    if (X509_cmp_time(X509_get0_notBefore(cert), &t) > 0)
        throw TErroAssinatura(QStringLiteral("O certificado de %1 só é válido a partir de %2.")
                                  .arg(titular, Data(Momento(X509_get0_notBefore(cert)))));
    return TCertificadoA1(std::move(interno));
}

QByteArray TCertificadoA1::AssinarCms(const QByteArray& conteudo) const
{
    const auto falha = [] {
        return TErroAssinatura(QStringLiteral("Não foi possível gerar a assinatura: %1").arg(UltimoErroSsl()));
    };
    // DETACHED leaves the content out of the CMS and BINARY signs the bytes unchanged. PARTIAL
    // allows the signer to be added before finalizing, and NOSMIMECAP leaves out the S/MIME
    // capabilities attribute.
    constexpr unsigned opcoes = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    // The chain goes in as extra certificates. No signer is given yet, because PARTIAL defers it.
    TCms cms(CMS_sign(nullptr, nullptr, F->Cadeia.get(), nullptr, opcoes));
    if (!cms)
        throw falha();
    // Adds the certificate as signer with SHA-256, and the signing time is added as a signed
    // attribute by default.
    CMS_SignerInfo* signatario = CMS_add1_signer(cms.get(), F->Cert.get(), F->Chave.get(), EVP_sha256(), opcoes);
    if (!signatario)
        throw falha();
    // The signing-certificate attribute binds the signature to this certificate (CAdES).
    TCertAss certAss(OSSL_ESS_signing_cert_v2_new_init(EVP_sha256(), F->Cert.get(), nullptr, 0));
    if (!certAss)
        throw falha();
    unsigned char* der = nullptr;
    // The attribute value is the DER of the ESS structure. OpenSSL allocates it, and it is freed
    // once the attribute has been added.
    const int n = i2d_ESS_SIGNING_CERT_V2(certAss.get(), &der);
    const bool anexado = n > 0
        && CMS_signed_add1_attr_by_NID(signatario, NID_id_smime_aa_signingCertificateV2, V_ASN1_SEQUENCE, der, n);
    OPENSSL_free(der);
    if (!anexado)
        throw falha();
    TBio dados(BIO_new_mem_buf(conteudo.constData(), int(conteudo.size())));
    // CMS_final digests conteudo and signs the attributes, which completes the partial structure.
    if (!dados || !CMS_final(cms.get(), dados.get(), nullptr, opcoes))
        throw falha();
    unsigned char* saida = nullptr;
    const int tamanho = i2d_CMS_ContentInfo(cms.get(), &saida);
    if (tamanho <= 0)
        throw falha();
    QByteArray r(reinterpret_cast<const char*>(saida), tamanho);
    OPENSSL_free(saida);
    return r;
}
