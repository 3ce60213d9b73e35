// The users screen's "Certificado Digital" of a professional.
#include "U_Usuario.h"

#include "U_UsuarioInterno.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "signing/uReceitaAssinada.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Builds the certificate row in the professional group's grid at row linha: the button sits in
// column 0 and the label spans columns 1 to 3. A click runs EscolherCertificado through Acao.
void TF_Usuarios::MontarCertificado(QGridLayout* prof, int linha)
{
    BtnCertificadoDigital = new QPushButton(QStringLiteral("Certificado Digital"), GpBoxProfissional);
    BtnCertificadoDigital->setObjectName(QStringLiteral("BtnCertificadoDigital"));
    LblCertificadoDigital = new QLabel(GpBoxProfissional);
    LblCertificadoDigital->setObjectName(QStringLiteral("LblCertificadoDigital"));
    // Makes the label's text selectable, so the user can copy the certificate details but cannot
    // edit them.
    LblCertificadoDigital->setTextInteractionFlags(Qt::TextSelectableByMouse);
    prof->addWidget(BtnCertificadoDigital, linha, 0);
    prof->addWidget(LblCertificadoDigital, linha, 1, 1, 3);
    connect(BtnCertificadoDigital, &QPushButton::clicked, this, [this] { Acao([this] { EscolherCertificado(); }); });
}

void TF_Usuarios::MostrarCertificado()
{
    // Clears the tip first, so details left from another user do not stay on the no-certificate
    // and error paths, which set only the text.
    LblCertificadoDigital->setToolTip(QString());
    // A negative FOrdem means the user has not been saved yet, so no certificate can be stored for
    // it.
    if (FOrdem < 0) {
        LblCertificadoDigital->setText(QStringLiteral("Nenhum certificado."));
        return;
    }
    try {
        // Ler returns an empty value when this user has no stored certificate, and the label then
        // shows the same text as for an unsaved user.
        const auto guardado = TCertificadosProfissionais(FContexto.Conexao).Ler(FOrdem);
        if (!guardado) {
            LblCertificadoDigital->setText(QStringLiteral("Nenhum certificado."));
            return;
        }
        const TDadosCertificado& d = guardado->Dados;
        const QString formato = QStringLiteral("dd/MM/yyyy");
        // Expiry is tested against the current UTC time, and the dates are then shown in local
        // time as dd/MM/yyyy.
        const bool vencido = d.ValidoAte < QDateTime::currentDateTimeUtc();
        // One line beside the button; the whole of it in the tip.
        LblCertificadoDigital->setText(QStringLiteral("%1 — %2 — %3 %4")
                                           .arg(d.Titular, d.Emissor,
                                                vencido ? QStringLiteral("VENCIDO em") : QStringLiteral("válido até"),
                                                d.ValidoAte.toLocalTime().toString(formato)));
        LblCertificadoDigital->setToolTip(QStringLiteral("Titular: %1\nEmissor: %2\nVálido de %3 até %4\nArquivo: %5")
                                              .arg(d.Titular, d.Emissor, d.ValidoDe.toLocalTime().toString(formato),
                                                   d.ValidoAte.toLocalTime().toString(formato), guardado->Arquivo));
    } catch (const TErroAssinatura& e) {
        // On a signing error, the label shows the error's message and the tip stays empty.
        LblCertificadoDigital->setText(e.Mensagem());
    }
}

void TF_Usuarios::EscolherCertificado()
{
    // A certificate belongs to a saved row, so an unsaved user gets a warning and nothing else
    // happens.
    if (FOrdem < 0) {
        Dialogos().Aviso(QStringLiteral("Grave antes!"));
        return;
    }
    // Only type index 2 of CBoxTipo may hold a certificate; any other index is refused with a
    // warning.
    if (CBoxTipo->currentIndex() != 2) {
        Dialogos().Aviso(QStringLiteral("O certificado digital é só para profissionais."));
        return;
    }
    // EscolherArquivoCertificado may be unset. An unset picker and a cancelled choice both give an
    // empty path, and the method then ends quietly.
    const QString arquivo = EscolherArquivoCertificado ? EscolherArquivoCertificado() : QString();
    if (arquivo.isEmpty())
        return;
    // Needed only to read the file now; it is not kept.
    const auto senha = Dialogos().Entrada(QStringLiteral("Certificado Digital"),
                                          QStringLiteral("Senha do certificado:"), QString(), true);
    // An empty result means the password dialog was cancelled, and nothing is stored.
    if (!senha)
        return;
    // Definir reads the file with these bytes. The buffer is zero-filled on both the success path
    // and the error path, after Definir returns or throws.
    QByteArray bytes = senha->toUtf8();
    try {
        const TDadosCertificado d = TCertificadosProfissionais(FContexto.Conexao).Definir(FOrdem, arquivo, bytes);
        bytes.fill('\0');
        // Refreshes the label from storage, so it shows what was saved rather than the value d
        // that Definir returned.
        MostrarCertificado();
        Dialogos().Informacao(QStringLiteral("Certificado de %1 cadastrado.").arg(d.Titular));
    } catch (const TErroAssinatura& e) {
        bytes.fill('\0');
        Dialogos().Aviso(e.Mensagem());
    }
}
