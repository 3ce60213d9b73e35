// The agenda window's patient and booking panel ("AGENDAR" and its tabs).

#include "U_Atendimento.h"
#include "U_AtendimentoInterno.h"

#include "access/U_Usuario.h"
#include "app/uAcao.h"
#include "app/uGerais.h"
#include "app/u_Principal.h"
#include "finance/uCaixa.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "platform/ui/uGrade.h"
#include "registry/U_Paciente.h"
#include "registry/uCorUnidade.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the patient box and returns it for the caller to place. The tabs are added in the order
// Responsável, Observação, Recebimento, so index 0, which BtnAbrirClick restores, is the
// responsible-person tab.
QWidget* TF_Atendimento::MontarAgendar()
{
    GpBoxAgendar = Nomear(new QGroupBox(QStringLiteral("Paciente"), this), "GpBoxAgendar");
    GpBoxAgendar->setMinimumWidth(420);
    auto* v = new QVBoxLayout(GpBoxAgendar);
    auto* h = new QHBoxLayout;
    EdtCodPaciente = Nomear(new QLineEdit(GpBoxAgendar), "EdtCodPaciente");
    EdtCodPaciente->setPlaceholderText(QStringLiteral("Código"));
    EdtCodPaciente->setMaximumWidth(80);
    EdtCodPaciente->installEventFilter(this);
    // editingFinished fires both on Return and on focus loss. The modified check skips a lookup
    // when the code was not changed, so merely leaving the field does not clear the responsible
    // fields. Resetting the flag means the next exit without an edit is skipped as well.
    connect(EdtCodPaciente, &QLineEdit::editingFinished, this, [this] {
        if (EdtCodPaciente->isModified()) {
            EdtCodPaciente->setModified(false);
            EdtCodPacienteExit();
        }
    });
    ImgBuscarPaciente = Imagem(GpBoxAgendar, "ImgBuscarPaciente", QStringLiteral("Buscar Paciente"), QStringLiteral("Buscar"));
    connect(ImgBuscarPaciente, &QToolButton::clicked, this, [this] { BuscarPaciente(); });
    ImgNovoPaciente = Imagem(GpBoxAgendar, "ImgNovoPaciente", QStringLiteral("Novo Cadastro"), QStringLiteral("Novo"));
    connect(ImgNovoPaciente, &QToolButton::clicked, this, [this] { NovoPaciente(); });
    auto* digitalizar = Imagem(GpBoxAgendar, "ImgDigitalizar", QStringLiteral("Digitalizar"));
    connect(digitalizar, &QToolButton::clicked, this, [this] {
        // Scanning needs the profile permission. Without it, only a warning is shown.
        if (!FContexto.Sessao.FDigitalizaFichaCliente_Perfil) {
            Dialogos().Aviso(SemPermissao);
            return;
        }
        Status(false);
        // Nothing opens when there is no main window or it has no scanning handler.
        if (FContexto.Principal && FContexto.Principal->AbrirDigitalizacao)
            FContexto.Principal->AbrirDigitalizacao(this, EdtCodPaciente->text());
    });
    auto* editar = Imagem(GpBoxAgendar, "ImgEditarPaciente", QStringLiteral("Editar Cadastro"), QStringLiteral("Editar"));
    connect(editar, &QToolButton::clicked, this, [this] {
        // The name label's Tag holds the loaded patient's order. A value of -1 means none is
        // loaded, so editing needs a patient first.
        const int ordem = TagDe(LblNomePaciente);
        if (ordem == -1)
            return;
        AbrirPaciente(TF_Paciente::ModoEditarAgenda, ordem);
    });
    LblNomePaciente = Nomear(new QLabel(GpBoxAgendar), "LblNomePaciente");
    // -1 is the "no patient" value that TagDe(LblNomePaciente) is compared against throughout this
    // panel.
    LblNomePaciente->setProperty("Tag", -1);
    h->addWidget(EdtCodPaciente);
    h->addWidget(ImgBuscarPaciente);
    h->addWidget(ImgNovoPaciente);
    h->addWidget(digitalizar);
    h->addWidget(editar);
    h->addWidget(LblNomePaciente, 1);
    v->addLayout(h);

    // Each flag is a checkbox painted as a coloured badge with white bold text.
    auto flag = [this](const char* nome, const QString& texto, const QString& cor) {
        auto* c = Nomear(new QCheckBox(texto, GpBoxAgendar), nome);
        c->setStyleSheet(QStringLiteral("QCheckBox{background:%1;color:white;font-weight:bold;padding:3px;}").arg(cor));
        return c;
    };
    auto* flags = new QHBoxLayout;
    CkBoxRetorno = flag("CkBoxRetorno", QStringLiteral("RETORNO"), QStringLiteral("#B0B000"));
    CkBoxPrioridade = flag("CkBoxPrioridade", QStringLiteral("PRIORIDADE"), QStringLiteral("#E8A000"));
    CkBoxProcedimento = flag("CkBoxProcedimento", QStringLiteral("PROCEDIMENTO"), QStringLiteral("#E80074"));
    flags->addWidget(CkBoxRetorno);
    flags->addWidget(CkBoxPrioridade);
    flags->addWidget(CkBoxProcedimento);
    v->addLayout(flags);

    PgCtrlAgendar = Nomear(new QTabWidget(GpBoxAgendar), "PgCtrlAgendar");
    auto* tabResp = Nomear(new QWidget, "Tab_Responsavel");
    auto* fr = new QFormLayout(tabResp);
    EdtResponsavel = Nomear(new QLineEdit(tabResp), "EdtResponsavel");
    EdtParentesco = Nomear(new QLineEdit(tabResp), "EdtParentesco");
    fr->addRow(QStringLiteral("Nome"), EdtResponsavel);
    fr->addRow(QStringLiteral("Parêntesco"), EdtParentesco);
    PgCtrlAgendar->addTab(tabResp, QStringLiteral("Responsável"));
    auto* tabObs = Nomear(new QWidget, "Tab_Observacao");
    auto* vo = new QVBoxLayout(tabObs);
    MmObservacao = Nomear(new QPlainTextEdit(tabObs), "MmObservacao");
    vo->addWidget(MmObservacao);
    PgCtrlAgendar->addTab(tabObs, QStringLiteral("Observação"));

    auto* tabRec = Nomear(new QWidget, "Tab_Recebimento");
    auto* gr = new QGridLayout(tabRec);
    auto* boxConv = Nomear(new QGroupBox(QStringLiteral("Convênio"), tabRec), "GpBoxConvenio");
    CBoxConvenio = Nomear(new QComboBox(boxConv), "CBoxConvenio");
    CBoxConvenio->setMinimumWidth(150);
    (new QVBoxLayout(boxConv))->addWidget(CBoxConvenio);
    // Changing the agreement runs CBoxConvenioChange inside Acao.
    connect(CBoxConvenio, &QComboBox::currentIndexChanged, this, [this] { Acao([this] { CBoxConvenioChange(); }); });
    GpBoxValor = Nomear(new QGroupBox(QStringLiteral("Valor"), tabRec), "GpBoxValor");
    auto* hv = new QHBoxLayout(GpBoxValor);
    EdtReceberValor = Nomear(new QLineEdit(GpBoxValor), "EdtReceberValor");
    AmountEdit(EdtReceberValor);
    CkBoxCortesia = Nomear(new QCheckBox(QStringLiteral("CORTESIA"), GpBoxValor), "CkBoxCortesia");
    CkBoxCortesia->setStyleSheet(QStringLiteral("QCheckBox{background:#5B5BFF;color:white;font-weight:bold;padding:3px;}"));
    connect(CkBoxCortesia, &QCheckBox::clicked, this, [this] { CkBoxCortesiaClick(); });
    hv->addWidget(EdtReceberValor);
    hv->addWidget(CkBoxCortesia);
    GpBoxFormaRecebimento = Nomear(new QGroupBox(QStringLiteral("Forma de Recebimento"), tabRec), "GpBoxFormaRecebimento");
    CBoxFormaRecebimento = Nomear(new QComboBox(GpBoxFormaRecebimento), "CBoxFormaRecebimento");
    (new QVBoxLayout(GpBoxFormaRecebimento))->addWidget(CBoxFormaRecebimento);
    // The Tag follows the selected payment form's data, or -1 for an entry without data.
    // BtnAbrirClick reads this Tag.
    connect(CBoxFormaRecebimento, &QComboBox::currentIndexChanged, this,
            [this] { CBoxFormaRecebimento->setProperty("Tag", CBoxFormaRecebimento->currentData().isValid() ? CBoxFormaRecebimento->currentData().toInt() : -1); });
    PnlBotaoReceber = Nomear(new QPushButton(QStringLiteral("Receber"), tabRec), "PnlBotaoReceber");
    connect(PnlBotaoReceber, &QPushButton::clicked, this, [this] { Acao([this] { PnlBotaoReceberClick(); }); });
    gr->addWidget(boxConv, 0, 0);
    gr->addWidget(GpBoxValor, 0, 1);
    gr->addWidget(GpBoxFormaRecebimento, 1, 0);
    gr->addWidget(PnlBotaoReceber, 1, 1);
    PgCtrlAgendar->addTab(tabRec, QStringLiteral("Recebimento"));
    v->addWidget(PgCtrlAgendar, 1);

    BtnAbrir = Nomear(new QPushButton(QStringLiteral("AGENDAR"), GpBoxAgendar), "BtnAbrir");
    BtnAbrir->setMinimumHeight(34);
    BtnAbrir->setStyleSheet(QStringLiteral("QPushButton{background:#007EBB;color:white;font-weight:bold;}"));
    connect(BtnAbrir, &QPushButton::clicked, this, [this] { Acao([this] { BtnAbrirClick(); }); });
    v->addWidget(BtnAbrir);
    return GpBoxAgendar;
}

// Clears the responsible person, relationship and name first, so a blank or unknown code leaves no
// earlier patient behind. For example, an unknown code ends with an empty name and Tag -1.
void TF_Atendimento::EdtCodPacienteExit()
{
    Acao([this] {
        EdtResponsavel->clear();
        EdtParentesco->clear();
        LblNomePaciente->clear();
        LblNomePaciente->setProperty("Tag", -1);
        const QString codigo = EdtCodPaciente->text().trimmed();
        if (codigo.isEmpty())
            return;
        // A code that is not found returns with the fields already cleared.
        const TPacienteAgenda p = FAgendamento.CarregarPaciente(codigo);
        if (!p.Encontrado())
            return;
        LblNomePaciente->setText(p.Nome);
        LblNomePaciente->setProperty("Tag", p.Ordem);
        EdtResponsavel->setText(p.Responsavel);
        EdtParentesco->setText(p.Parentesco);
    });
}

// The name and Tag are set at once. EdtCodPacienteExit then reloads everything by code, clearing
// the fields and refilling them from the record. If the code is not found there, the name ends up
// empty again.
void TF_Atendimento::ReceberPaciente(const QString& codigo, const QString& nome, int ordem)
{
    EdtCodPaciente->setText(codigo);
    LblNomePaciente->setText(nome);
    LblNomePaciente->setProperty("Tag", ordem);
    // Responsible person and relationship come from the record.
    EdtCodPacienteExit();
    // Returns focus to the code field so the user can go on with the booking.
    EdtCodPaciente->setFocus();
}

// Collects the day, the flags, the patient, the professional, the AGENDAR tabs and the pending
// payment into one TNovoAgendamento, and lets FAgendamento.Agendar validate and store it.
void TF_Atendimento::BtnAbrirClick()
{
    TNovoAgendamento a;
    a.Data = FData;
    MmObservacaoDetalhe->setReadOnly(true);
    a.Retorno = CkBoxRetorno->isChecked();
    a.Prioridade = CkBoxPrioridade->isChecked();
    a.Cortesia = CkBoxCortesia->isChecked();
    a.Procedimento = CkBoxProcedimento->isChecked();
    a.Ordem_Paciente = TagDe(LblNomePaciente);
    a.Nome_Paciente = LblNomePaciente->text();
    a.Ordem_Profissional = FProfissional.Ordem;
    a.Ordem_PreConsulta = FProfissional.Ordem_PreConsulta;
    a.Observacao = MmObservacao->toPlainText();
    a.Responsavel = EdtResponsavel->text();
    a.Parentesco = EdtParentesco->text();
    a.Ordem_Convenio = TagDe(CBoxConvenio);
    a.Valor = EdtReceberValor->text();
    a.Ordem_Forma_Recebimento = TagDe(CBoxFormaRecebimento);
    // The pending desk payment goes with the booking. Limpar_Recebimento at the end resets it for
    // the next one.
    a.Recebimento = FRecebimento;
    a.Ordem_Caixa = TagDe(CBoxReceberCaixa);
    const TResultadoAgendamento r = FAgendamento.Agendar(a);
    // On refusal, the message is shown and focus moves to the control named by Resultado.Foco.
    // Nothing is cleared, so the user can correct the entry and try again.
    if (!r) {
        Dialogos().Aviso(r.Resultado.Mensagem);
        Focar(r.Resultado.Foco);
        return;
    }
    // After success, the agreement is cleared and the value goes back to the professional's
    // consultation price.
    SelecionarOrdem(CBoxConvenio, -1);
    GpBoxValor->show();
    EdtReceberValor->setText(Formatar_Valor(FProfissional.Valor_Consulta));
    // The question appears only when Agendar asks for it. If the user agrees, the pre-consultation
    // opens in mode 1 for the new booking r.Ordem.
    if (r.PerguntarPreConsulta
        && Dialogos().Pergunta(TAgendamento::PerguntaPreConsulta(), TAgendamento::TituloPergunta())) {
        Status(false);
        if (AbrirPreConsulta && AbrirPreConsulta(1, r.Ordem, FProfissional.Ordem_PreConsulta))
            PreConsultaConfirmada();
    }
    Carregar_Lista_Atendimentos();
    LblTotalNormal->setText(FModeloNormal->TotalLinhas());
    LblTotalPrioridade->setText(FModeloPrioridade->TotalLinhas());
    // Agendados is the sum of both lists' rows; for example, 5 normal plus 2 priority rows show 7.
    LblAgendados->setText(QString::number(FModeloNormal->rowCount() + FModeloPrioridade->rowCount()));
    // All four flags are unticked for the next booking.
    for (QCheckBox* c : {CkBoxRetorno, CkBoxPrioridade, CkBoxProcedimento, CkBoxCortesia})
        c->setChecked(false);
    // Enabling the value here is needed because the courtesy handler does not run on setChecked.
    EdtReceberValor->setEnabled(true);   // setChecked does not run the courtesy handler
    EdtCodPaciente->clear();
    LblNomePaciente->clear();
    LblNomePaciente->setProperty("Tag", -1);
    MmObservacao->clear();
    EdtResponsavel->clear();
    EdtParentesco->clear();
    EdtCodProfissional->setFocus();
    // The calendar is reloaded after the booking.
    Carregar_Calendario();
    PgCtrlAgendar->setCurrentIndex(0);
    // Clears the payment last, which also hides the payment and discount panels and repaints
    // PnlBotaoReceber.
    Limpar_Recebimento();
}

// The patient window, in one of the agenda's modes; it hands its patient back
// through TDestinoPaciente by this window's FormID.
TF_Paciente* TF_Atendimento::AbrirPaciente(int modo, int ordemPaciente)
{
    Status(false);
    auto* p = new TF_Paciente(FContexto, this);
    // Qt::Window makes the patient form a top-level window even though it has a parent.
    p->setWindowFlag(Qt::Window);
    // The form deletes itself on close, so the returned pointer must not be kept past that.
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->setTag(modo);
    p->DefinirFormID(FFormID);
    if (ordemPaciente != -1)
        p->DefinirPaciente(ordemPaciente);
    // Only search mode blocks the whole application. When the form closes, focus returns to the
    // code field.
    if (modo == TF_Paciente::ModoBuscarAgenda) {
        p->setWindowModality(Qt::ApplicationModal);
        connect(p, &QObject::destroyed, this, [this] { EdtCodPaciente->setFocus(); });
    }
    p->show();
    return p;
}

void TF_Atendimento::BuscarPaciente()
{
    AbrirPaciente(TF_Paciente::ModoBuscarAgenda);
}

void TF_Atendimento::NovoPaciente()
{
    // Registering a patient needs the profile permission. Without it, only a warning is shown.
    if (!FContexto.Sessao.FCadastraPaciente_Perfil) {
        Dialogos().Aviso(SemPermissao);
        return;
    }
    AbrirPaciente(TF_Paciente::ModoNovoAgenda);
}

// The Tag follows the agreement's data. An entry without data gives -1, and both -1 and 0 take the
// else branch.
void TF_Atendimento::CBoxConvenioChange()
{
    const QVariant d = CBoxConvenio->currentData();
    const int ordem = d.isValid() ? d.toInt() : -1;
    CBoxConvenio->setProperty("Tag", ordem);
    // With an agreement chosen, the value is hidden. Unless the payment panel is open, the
    // payment-form combo is reset and then shown and painted by the agreement's display and
    // mandatory rules.
    if (ordem > 0) {
        GpBoxValor->hide();
        if (!FReceberVisivel) {
            const TConvenioForma f = FBalcao.Ler_Convenio(ordem);
            SelecionarOrdem(CBoxFormaRecebimento, -1);
            GpBoxFormaRecebimento->setVisible(f.Exibir_Forma_Recebimento);
            PintarFormaRecebimento(CBoxFormaRecebimento, f.Obrigar_Forma_Recebimento);
        }
    } else {
        // Without an agreement, the value comes back at the professional's consultation price.
        // Unless the payment panel is open, the form combo is reset, shown and painted as not
        // mandatory.
        GpBoxValor->show();
        EdtReceberValor->setText(Formatar_Valor(FProfissional.Valor_Consulta));
        if (!FReceberVisivel) {
            SelecionarOrdem(CBoxFormaRecebimento, -1);
            PintarFormaRecebimento(CBoxFormaRecebimento, false);
            GpBoxFormaRecebimento->show();
        }
    }
}

// Ticking or unticking courtesy drops any payment entered so far. The value can be edited only
// while courtesy is unticked.
void TF_Atendimento::CkBoxCortesiaClick()
{
    Limpar_Recebimento();
    EdtReceberValor->setEnabled(!CkBoxCortesia->isChecked());
}
