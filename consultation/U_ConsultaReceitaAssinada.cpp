// "Receita Assinada" of the consultation's prescription page.
#include "U_ConsultaPrescricao.h"
#include "U_ReceitaAssinada.h"

#include "app/uLogAcesso.h"
#include "app/u_Principal.h"

#include "app/uConfig.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "signing/uReceitaAssinada.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRadioButton>
#include <QUrl>

TPaginaPrescricao::~TPaginaPrescricao()
{
    // Overwrites the kept certificate password with zeros before the page is destroyed.
    FSenhaCertificado.fill('\0');
}

namespace {
// A cancelled prescription is never printed nor signed (the template would leave it out
// and hand over a blank page).
bool Imprimivel(TContexto& contexto, int consulta, int prescricao)
{
    // An empty refusal means printing is allowed; otherwise its text is shown. A prescription of 0
    // asks about the whole consultation. A database error also refuses.
    try {
        const QString recusa = TPrescricoes(contexto.Conexao).RecusaImpressao(consulta, prescricao);
        if (recusa.isEmpty())
            return true;
        Dialogos().Aviso(recusa);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    return false;
}
} // namespace

void ImprimirPrescricoes(TContexto& contexto, int consulta, int atual, bool todas, bool comData)
{
    // An atual of 0 or -1 without "all" means no prescription is selected. With "all", 0 is passed
    // on as the prescription.
    if (atual <= 0 && !todas) {
        Dialogos().Aviso(QStringLiteral("Selecione um atendimento!"));
        return;
    }
    if (!Imprimivel(contexto, consulta, todas ? 0 : atual))
        return;
    TF_Principal* principal = contexto.Principal;
    // Without the main window's print hook, the user gets a notice instead of a report.
    if (!principal || !principal->ImprimirRelatorio) {
        Dialogos().Aviso(QStringLiteral("Impressão não disponível nesta versão."));
        return;
    }
    // The print hook records the access once the document is shown.
    principal->ImprimirRelatorio(TPrescricoes::PastaRelatorios(), TPrescricoes::Modelo(comData),
                                 TPrescricoes::ParametrosImpressao(consulta, todas ? 0 : atual));
}

// Returns the path of the signed file, or an empty string when the user cancelled or something
// failed. A kept password is tried first; a typed one is kept in senhaGuardada only when the user
// answers yes to pergunta.
QString AssinarReceita(TContexto& contexto, int consulta, int atual, bool todas, QByteArray& senhaGuardada,
                       const QString& pergunta)
{
    if (atual <= 0 && !todas) {
        Dialogos().Aviso(QStringLiteral("Selecione um atendimento!"));
        return {};
    }
    const int prescricao = todas ? 0 : atual;
    if (!Imprimivel(contexto, consulta, prescricao))
        return {};
    TReceitaAssinada receita(contexto.Conexao);
    const int profissional = receita.Profissional(consulta);
    try {
        std::optional<TCertificadoA1> certificado;
        if (!senhaGuardada.isEmpty()) {
            try {
                certificado = receita.AbrirCertificado(profissional, senhaGuardada);
            } catch (const TErroAssinatura&) {
                // The file changed since: ask again.
                senhaGuardada.fill('\0');
                senhaGuardada.clear();
            }
        }
        // With no usable kept password, the registered certificate record is read. A professional
        // without one gets a TErroAssinatura, which is shown as a notice below.
        if (!certificado) {
            const auto guardado = TCertificadosProfissionais(contexto.Conexao).Ler(profissional);
            if (!guardado)
                throw TErroAssinatura(QStringLiteral("O profissional da consulta não tem certificado digital cadastrado "
                                                     "(Cadastro de Usuários, \"Certificado Digital\")."));
            const auto senha = Dialogos().Entrada(
                QStringLiteral("Receita Assinada"),
                QStringLiteral("Senha do certificado de %1:").arg(guardado->Dados.Titular), QString(), true);
            // A cancelled password dialog ends silently.
            if (!senha)
                return {};
            QByteArray bytes = senha->toUtf8();
            try {
                certificado = receita.AbrirCertificado(profissional, bytes);
            } catch (...) {
                // A wrong password or an unreadable file leaves no typed bytes behind before the
                // error goes on to the handlers below.
                bytes.fill('\0');
                throw;
            }
            if (Dialogos().Pergunta(pergunta, QStringLiteral("Receita Assinada")))
                senhaGuardada = bytes;
            bytes.fill('\0');
        }
        // Always uses the dated template; the file is generated under the data root.
        const QString arquivo =
            receita.Gerar(consulta, TPrescricoes::PastaRelatorios(), TPrescricoes::Modelo(true),
                          TPrescricoes::ParametrosImpressao(consulta, prescricao), *certificado, RaizDados());
        // A signed prescription leaves the program: an access to the patient's record.
        if (contexto.Log)
            contexto.Log->RegistrarConsulta(consulta, TLogAcesso::Exportar, QStringLiteral("Receita Assinada"));
        if (Dialogos().Pergunta(QStringLiteral("Receita assinada gravada em\n%1\n\nAbrir a pasta?").arg(arquivo),
                                QStringLiteral("Receita Assinada")))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absolutePath()));
        return arquivo;
    } catch (const TErroAssinatura& e) {
        Dialogos().Aviso(e.Mensagem());
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    }
    return {};
}

// The status message is sent only when a file path came back.
void TPaginaPrescricao::ReceitaAssinada()
{
    if (!AssinarReceita(FContexto, FConsulta, FAtual, RbImprimirTodos->isChecked(), FSenhaCertificado,
                        QStringLiteral("Guardar a senha do certificado enquanto esta tela de consulta estiver aberta?"))
             .isEmpty())
        emit Mensagem(1, QStringLiteral("Receita assinada gravada"));
}
