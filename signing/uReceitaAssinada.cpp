/*
 * Ties certificates to professionals and signs prescriptions. TCertificadosProfissionais keeps, in
 * each user row, the certificate's public DER in base64 and the absolute path of its file. It
 * accepts a certificate only after opening it with the password and checking its CPF against the
 * user's record. TReceitaAssinada later reopens the stored file, checks that it still holds the
 * same certificate and that the CPF matches (now required). It then renders the report to a
 * temporary PDF and signs it into a per-patient folder. Report and database errors become
 * TErroAssinatura, so callers handle one error type.
 */
#include "uReceitaAssinada.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "reports/uModeloRelatorio.h"
#include "reports/uMotorRelatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct TTitularCadastro {
    QString Nome;
    QString Cpf;
};

// Returns empty fields when no user row is found. The CPF keeps only its digits, so 123.456.789-01
// becomes 12345678901 for comparison.
TTitularCadastro LerUsuario(TConexao& conexao, int ordemUsuario)
{
    TConsulta q(conexao, QStringLiteral("Select Nome, CPF From KV_Clinica_Usuario Where Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordemUsuario);
    if (!q.Abrir())
        return {};
    QString cpf = q.Texto(QStringLiteral("CPF"));
    cpf.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return {q.Texto(QStringLiteral("Nome")), cpf};
}

QString Formatado(const QString& cpf)
{
    // Only an eleven-digit value is formatted: 12345678901 becomes 123.456.789-01, and anything
    // else is shown as it is.
    return cpf.size() == 11 ? QStringLiteral("%1.%2.%3-%4").arg(cpf.mid(0, 3), cpf.mid(3, 3), cpf.mid(6, 3), cpf.mid(9, 2))
                            : cpf;
}

// The certificate belongs to the user: the CPF it carries is the one on record.
void ConferirTitular(const TDadosCertificado& d, const TTitularCadastro& u, bool exigirCpfCadastro)
{
    // An empty CPF on record blocks only when exigirCpfCadastro is set; otherwise the certificate
    // is accepted with no CPF check.
    if (u.Cpf.isEmpty()) {
        if (exigirCpfCadastro)
            throw TErroAssinatura(QStringLiteral("O CPF de %1 não está informado no Cadastro de Usuários: sem ele não "
                                                 "é possível conferir que o certificado (de %2) é do profissional.")
                                      .arg(u.Nome, d.NomeTitular()));
        return;
    }
    if (d.Cpf.isEmpty())
        throw TErroAssinatura(QStringLiteral("O certificado de %1 não informa CPF (não é um certificado ICP-Brasil de "
                                             "pessoa física): não pode assinar por %2.")
                                  .arg(d.NomeTitular(), u.Nome));
    if (d.Cpf != u.Cpf)
        throw TErroAssinatura(QStringLiteral("O certificado é de %1 (CPF %2), não de %3 (CPF %4): a receita só pode "
                                             "ser assinada com o certificado do próprio profissional.")
                                  .arg(d.NomeTitular(), Formatado(d.Cpf), u.Nome, Formatado(u.Cpf)));
}

} // namespace

std::optional<TCertificadosProfissionais::TGuardado> TCertificadosProfissionais::Ler(int ordemUsuario)
{
    TConsulta q(FConexao, QStringLiteral("Select Certificado_Digital, Certificado_Arquivo From KV_Clinica_Usuario"
                                         " Where Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordemUsuario);
    // No row and an empty stored certificate both mean nothing is registered. A stored value that
    // does not decode makes DeDer throw.
    if (!q.Abrir() || q.Texto(QStringLiteral("Certificado_Digital")).isEmpty())
        return std::nullopt;
    return TGuardado{q.Texto(QStringLiteral("Certificado_Arquivo")),
                     TDadosCertificado::DeDer(QByteArray::fromBase64(q.Texto(QStringLiteral("Certificado_Digital")).toLatin1()))};
}

TDadosCertificado TCertificadosProfissionais::Definir(int ordemUsuario, const QString& arquivo, const QByteArray& senha)
{
    // The absolute path is stored so the file can be reopened later whatever the working
    // directory.
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    // Opening proves the password and the validity, but only the public data is kept and the
    // password is not stored.
    const TDadosCertificado dados = TCertificadoA1::Abrir(caminho, senha).Dados();
    // Here a missing CPF on record does not block registration, while signing later requires it.
    ConferirTitular(dados, LerUsuario(FConexao, ordemUsuario), false);
    TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Usuario Set Certificado_Digital = :cert,"
                                       " Certificado_Arquivo = :arquivo Where Ordem = :ordem"))
        .Param(QStringLiteral("cert"), QString::fromLatin1(dados.Der.toBase64()))
        .Param(QStringLiteral("arquivo"), caminho)
        .Param(QStringLiteral("ordem"), ordemUsuario)
        .Executar();
    return dados;
}

void TCertificadosProfissionais::Remover(int ordemUsuario)
{
    TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Usuario Set Certificado_Digital = NULL,"
                                       " Certificado_Arquivo = NULL Where Ordem = :ordem"))
        .Param(QStringLiteral("ordem"), ordemUsuario)
        .Executar();
}

int TReceitaAssinada::Profissional(int consulta)
{
    TConsulta q(FConexao, QStringLiteral("Select Ordem_Profissional From KV_Clinica_Consulta Where Ordem = :c"));
    q.Param(QStringLiteral("c"), consulta);
    // Returns -1 when the consultation is not found.
    return q.Abrir() ? q.Inteiro(QStringLiteral("Ordem_Profissional")) : -1;
}

QString TReceitaAssinada::Pasta(const QString& raizDados, int codigoPaciente, const QString& paciente)
{
    // The name comes from the registry: it must not reach outside the folder.
    static const QRegularExpression proibidos(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    // Code 7 with name ../Ana becomes .._Ana after replacement, then loses its leading dots,
    // giving 7 - _Ana under Doc/Receitas. A name left empty gives just 7.
    QString nome = paciente;
    nome.replace(proibidos, QStringLiteral("_"));
    nome = nome.simplified();
    while (nome.startsWith(u'.'))
        nome.remove(0, 1);
    const QString pasta = nome.isEmpty() ? QString::number(codigoPaciente)
                                         : QStringLiteral("%1 - %2").arg(codigoPaciente).arg(nome);
    return QDir(raizDados).filePath(QStringLiteral("Doc/Receitas/") + pasta);
}

TCertificadoA1 TReceitaAssinada::AbrirCertificado(int profissional, const QByteArray& senha)
{
    const auto guardado = TCertificadosProfissionais(FConexao).Ler(profissional);
    if (!guardado)
        throw TErroAssinatura(QStringLiteral("O profissional não tem certificado digital cadastrado "
                                             "(Cadastro de Usuários, \"Certificado Digital\")."));
    TCertificadoA1 cert = TCertificadoA1::Abrir(guardado->Arquivo, senha);
    // Comparing the DER detects a file that now holds another certificate, even one issued to the
    // same person.
    if (cert.Dados().Der != guardado->Dados.Der)
        throw TErroAssinatura(QStringLiteral("O arquivo \"%1\" não contém mais o certificado cadastrado para o "
                                             "profissional (%2): escolha-o de novo no Cadastro de Usuários.")
                                  .arg(guardado->Arquivo, guardado->Dados.Titular));
    ConferirTitular(cert.Dados(), LerUsuario(FConexao, profissional), true);
    return cert;
}

QString TReceitaAssinada::Gerar(int consulta, const QString& pasta, const QString& modelo, const QVariantMap& parametros,
                                const TCertificadoA1& certificado, const QString& raizDados)
{
    QString destino;
    try {
        TConsulta q(FConexao, QStringLiteral("Select P.Codigo, P.Nome From KV_Clinica_Consulta C"
                                             " Join KV_Clinica_Paciente P On P.Ordem = C.Ordem_Paciente"
                                             " Where C.Ordem = :c"));
        q.Param(QStringLiteral("c"), consulta);
        if (!q.Abrir())
            throw TErroAssinatura(QStringLiteral("Consulta não encontrada."));
        destino = Pasta(raizDados, q.Inteiro(QStringLiteral("Codigo")), q.Texto(QStringLiteral("Nome")));
        // The temporary folder and the unsigned PDF are removed when this scope ends, after
        // AssinarPdf has written the signed copy.
        QTemporaryDir temporaria;
        if (!temporaria.isValid())
            throw TErroAssinatura(QStringLiteral("Não foi possível criar uma pasta temporária."));
        const QString pdf = temporaria.filePath(QStringLiteral("receita.pdf"));
        RenderizarRelatorioPdf(FConexao, pasta, modelo, parametros, pdf);
        // The patient folder is created only after rendering has succeeded.
        if (!QDir().mkpath(destino))
            throw TErroAssinatura(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(destino));
        const QString base = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        QString arquivo = QDir(destino).filePath(base + QStringLiteral(".pdf"));
        // A second signature within the same second gets base_2.pdf, then base_3.pdf, and so on.
        for (int n = 2; QFileInfo::exists(arquivo); ++n)
            arquivo = QDir(destino).filePath(QStringLiteral("%1_%2.pdf").arg(base).arg(n));
        AssinarPdf(pdf, arquivo, certificado,
                   QStringLiteral("Receita assinada por %1").arg(certificado.Dados().Titular));
        return arquivo;
    } catch (const TErroRelatorio& e) {
        throw TErroAssinatura(e.Mensagem());
    } catch (const TErroBanco& e) {
        throw TErroAssinatura(e.Mensagem());
    }
}
