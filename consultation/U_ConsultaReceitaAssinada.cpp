// "Receita Assinada" of the consultation's prescription page.
#include "U_ConsultaPrescricao.h"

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
    FSenhaCertificado.fill('\0');
}

void TPaginaPrescricao::ReceitaAssinada()
{
    if (FAtual <= 0 && !RbImprimirTodos->isChecked()) {
        Dialogos().Aviso(QStringLiteral("Selecione um atendimento!"));
        return;
    }
    TReceitaAssinada receita(FContexto.Conexao);
    const int profissional = receita.Profissional(FConsulta);
    try {
        std::optional<TCertificadoA1> certificado;
        if (!FSenhaCertificado.isEmpty()) {
            try {
                certificado = receita.AbrirCertificado(profissional, FSenhaCertificado);
            } catch (const TErroAssinatura&) {
                // The file changed since: ask again.
                FSenhaCertificado.fill('\0');
                FSenhaCertificado.clear();
            }
        }
        if (!certificado) {
            const auto guardado = TCertificadosProfissionais(FContexto.Conexao).Ler(profissional);
            if (!guardado)
                throw TErroAssinatura(QStringLiteral("O profissional da consulta não tem certificado digital cadastrado "
                                                     "(Cadastro de Usuários, \"Certificado Digital\")."));
            const auto senha = Dialogos().Entrada(
                QStringLiteral("Receita Assinada"),
                QStringLiteral("Senha do certificado de %1:").arg(guardado->Dados.Titular), QString(), true);
            if (!senha)
                return;
            QByteArray bytes = senha->toUtf8();
            try {
                certificado = receita.AbrirCertificado(profissional, bytes);
            } catch (...) {
                bytes.fill('\0');
                throw;
            }
            if (Dialogos().Pergunta(QStringLiteral("Guardar a senha do certificado enquanto esta tela de consulta "
                                                   "estiver aberta?"),
                                    QStringLiteral("Receita Assinada")))
                FSenhaCertificado = bytes;
            bytes.fill('\0');
        }
        const int prescricao = RbImprimirSelecionado->isChecked() ? FAtual : 0;
        const QString arquivo =
            receita.Gerar(FConsulta, TPrescricoes::PastaRelatorios(), TPrescricoes::Modelo(true),
                          TPrescricoes::ParametrosImpressao(FConsulta, prescricao), *certificado, RaizDados());
        emit Mensagem(1, QStringLiteral("Receita assinada gravada"));
        if (Dialogos().Pergunta(QStringLiteral("Receita assinada gravada em\n%1\n\nAbrir a pasta?").arg(arquivo),
                                QStringLiteral("Receita Assinada")))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absolutePath()));
    } catch (const TErroAssinatura& e) {
        Dialogos().Aviso(e.Mensagem());
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    }
}
