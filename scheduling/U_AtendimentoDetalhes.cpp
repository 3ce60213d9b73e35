// The agenda window's details area and the desk payment panel.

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

// Builds the fixed-height details strip under the lists. It holds the Geral, Observação and
// Pagamento tabs and, beside them, a column with the booking's timestamps and the
// Agendados/Presentes totals.
QWidget* TF_Atendimento::MontarDetalhes()
{
    PnlDetalhes = Nomear(new QFrame(this), "PnlDetalhes");
    PnlDetalhes->setFixedHeight(180);
    auto* h = new QHBoxLayout(PnlDetalhes);
    h->setContentsMargins(0, 0, 0, 0);
    PgCtrlDetalhes = Nomear(new QTabWidget(PnlDetalhes), "PgCtrlDetalhes");

    auto* geral = Nomear(new QWidget, "Tab_Geral");
    auto* gg = new QGridLayout(geral);
    auto* boxPre = Nomear(new QGroupBox(QStringLiteral("Pré-Consulta"), geral), "GpBoxPreConsulta");
    auto* hp = new QHBoxLayout(boxPre);
    LblPreConsulta = Nomear(new QLabel(boxPre), "LblPreConsulta");
    BtnRealizarPreConsulta = Nomear(new QPushButton(QStringLiteral("Realizar"), boxPre), "BtnRealizarPreConsulta");
    ImgEditarPreConsulta = Imagem(boxPre, "ImgEditarPreConsulta", QStringLiteral("Editar Pré-Consulta"), QStringLiteral("✎"));
    hp->addWidget(LblPreConsulta);
    hp->addWidget(BtnRealizarPreConsulta);
    hp->addWidget(ImgEditarPreConsulta);
    // FListas.VerificarRealizarPreConsulta decides whether the selected row in the active list may
    // start a pre-consultation on this day. A refusal with an empty message ends silently.
    connect(BtnRealizarPreConsulta, &QPushButton::clicked, this, [this] {
        Acao([this] {
            const TLinhaAtendimento* l = Selecionada();
            const TResultadoAgenda r = FListas.VerificarRealizarPreConsulta(l, FListaAtiva, FData);
            if (!r) {
                if (!r.Mensagem.isEmpty())
                    Dialogos().Aviso(r.Mensagem);
                return;
            }
            Status(false);
            // Opens in mode 1 for the selected booking. The lists refresh only when the window
            // reports written answers, and nothing happens if AbrirPreConsulta is empty.
            if (AbrirPreConsulta && AbrirPreConsulta(1, l->Atendimento, FProfissional.Ordem_PreConsulta))
                PreConsultaConfirmada();
        });
    });
    // Editing, mode 3, needs a selected row and a set AbrirPreConsulta. Confirmed answers refresh
    // the lists inside Acao.
    connect(ImgEditarPreConsulta, &QToolButton::clicked, this, [this] {
        if (const TLinhaAtendimento* l = Selecionada(); l && AbrirPreConsulta) {
            Status(false);
            if (AbrirPreConsulta(3, l->Atendimento, FProfissional.Ordem_PreConsulta))
                Acao([this] { PreConsultaConfirmada(); });
        }
    });
    ImgMotivoCancelamento = Imagem(geral, "ImgMotivoCancelamento", QStringLiteral("Motivo do Cancelamento"));
    // Reuses the cancellation panel to show the selected booking's reason, read-only and without
    // its confirm button. With no selection, the memo is empty.
    connect(ImgMotivoCancelamento, &QToolButton::clicked, this, [this] {
        const TLinhaAtendimento* l = Selecionada();
        MmMotivoCancelamento->setPlainText(l ? l->Motivo_Cancelamento : QString());
        MmMotivoCancelamento->setReadOnly(true);
        ImgConfirmarCancelamento->hide();
        PnlCancelarAtendimento->show();
        PnlCancelarAtendimento->raise();
    });
    gg->addWidget(boxPre, 0, 0);
    gg->addWidget(ImgMotivoCancelamento, 1, 0, Qt::AlignLeft);
    PgCtrlDetalhes->addTab(geral, QStringLiteral("Geral"));

    auto* obs = Nomear(new QWidget, "Tab_Observacao_Detalhe");
    auto* ho = new QHBoxLayout(obs);
    MmObservacaoDetalhe = Nomear(new QPlainTextEdit(obs), "MmObservacaoDetalhe");
    MmObservacaoDetalhe->setReadOnly(true);
    // The readOnly selector greys the memo only while it is read-only. The edit and save buttons
    // below replace the whole stylesheet with a plain background instead.
    MmObservacaoDetalhe->setStyleSheet(QStringLiteral("QPlainTextEdit[readOnly=\"true\"]{background:#E0E0E0;}"));
    ImgEditarObservacao = Imagem(obs, "ImgEditarObservacao", QStringLiteral("Editar"));
    ImgGravarObservacao = Imagem(obs, "ImgGravarObservacao", QStringLiteral("Gravar"));
    // Editing is possible only while a row is selected.
    connect(ImgEditarObservacao, &QToolButton::clicked, this, [this] {
        if (!Selecionada())
            return;
        MmObservacaoDetalhe->setReadOnly(false);
        MmObservacaoDetalhe->setStyleSheet(QStringLiteral("background:white;"));
    });
    // Saving does nothing without a selected booking or outside edit mode. The memo is locked
    // before the write, and the lists are reloaded afterwards.
    connect(ImgGravarObservacao, &QToolButton::clicked, this, [this] {
        Acao([this] {
            if (FAtendimento == -1 || MmObservacaoDetalhe->isReadOnly())
                return;
            MmObservacaoDetalhe->setReadOnly(true);
            MmObservacaoDetalhe->setStyleSheet(QStringLiteral("background:#E0E0E0;"));
            FAgendamento.Gravar_Observacao(FAtendimento, MmObservacaoDetalhe->toPlainText());
            Carregar_Lista_Atendimentos();
        });
    });
    auto* vb = new QVBoxLayout;
    vb->addWidget(ImgEditarObservacao);
    vb->addWidget(ImgGravarObservacao);
    vb->addStretch();
    ho->addWidget(MmObservacaoDetalhe, 1);
    ho->addLayout(vb);
    PgCtrlDetalhes->addTab(obs, QStringLiteral("Observação"));

    auto* pag = Nomear(new QWidget, "Tab_Pagamento");
    auto* gp = new QGridLayout(pag);
    GpBoxViewConvenio = Nomear(new QGroupBox(QStringLiteral("Convênio"), pag), "GpBoxViewConvenio");
    CBoxViewConvenio = Nomear(new QComboBox(GpBoxViewConvenio), "CBoxViewConvenio");
    (new QVBoxLayout(GpBoxViewConvenio))->addWidget(CBoxViewConvenio);
    GpBoxViewValor = Nomear(new QGroupBox(QStringLiteral("Valor"), pag), "GpBoxViewValor");
    EdtViewValor = Nomear(new QLineEdit(GpBoxViewValor), "EdtViewValor");
    // The value edit gets the same amount filtering as the payment fields.
    AmountEdit(EdtViewValor);
    (new QVBoxLayout(GpBoxViewValor))->addWidget(EdtViewValor);
    GpBoxViewFormaRecebimento = Nomear(new QGroupBox(QStringLiteral("Forma de Recebimento"), pag), "GpBoxViewFormaRecebimento");
    CBoxViewFormaRecebimento = Nomear(new QComboBox(GpBoxViewFormaRecebimento), "CBoxViewFormaRecebimento");
    (new QVBoxLayout(GpBoxViewFormaRecebimento))->addWidget(CBoxViewFormaRecebimento);
    ImgEditarPagamento = Imagem(pag, "ImgEditarPagamento", QStringLiteral("Editar"));
    ImgGravarPagamento = Imagem(pag, "ImgGravarPagamento", QStringLiteral("Gravar"));
    connect(ImgEditarPagamento, &QToolButton::clicked, this, [this] { Acao([this] { ImgEditarPagamentoClick(); }); });
    connect(ImgGravarPagamento, &QToolButton::clicked, this, [this] { Acao([this] { ImgGravarPagamentoClick(); }); });
    connect(CBoxViewConvenio, &QComboBox::currentIndexChanged, this, [this] { Acao([this] { ViewConvenioChange(); }); });
    // The Tag follows the selected payment form's data, or -1 for an entry without data.
    // ImgGravarPagamentoClick reads this Tag.
    connect(CBoxViewFormaRecebimento, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant d = CBoxViewFormaRecebimento->currentData();
        CBoxViewFormaRecebimento->setProperty("Tag", d.isValid() ? d.toInt() : -1);
    });
    // Typing a value clears the agreement, since a booking has either an agreement or a value.
    // textEdited fires only for user edits, not for setText.
    connect(EdtViewValor, &QLineEdit::textEdited, this, [this] { SelecionarOrdem(CBoxViewConvenio, -1); });
    gp->addWidget(GpBoxViewConvenio, 0, 0);
    gp->addWidget(GpBoxViewValor, 0, 1);
    gp->addWidget(GpBoxViewFormaRecebimento, 1, 0);
    auto* hb = new QHBoxLayout;
    hb->addWidget(ImgEditarPagamento);
    hb->addWidget(ImgGravarPagamento);
    gp->addLayout(hb, 1, 1);
    PgCtrlDetalhes->addTab(pag, QStringLiteral("Pagamento"));
    h->addWidget(PgCtrlDetalhes, 1);

    auto* dados = new QFrame(PnlDetalhes);
    auto* f = new QFormLayout(dados);
    LblRegistradoEm = Nomear(new QLabel(dados), "LblRegistradoEm");
    LblIniciadoEm = Nomear(new QLabel(dados), "LblIniciadoEm");
    LblFinalizadoEm = Nomear(new QLabel(dados), "LblFinalizadoEm");
    LblPreConsultaObrigatoria = Nomear(new QLabel(dados), "LblPreConsultaObrigatoria");
    LblPreConsultaRealizada = Nomear(new QLabel(dados), "LblPreConsultaRealizada");
    f->addRow(QStringLiteral("Registrado em:"), LblRegistradoEm);
    f->addRow(QStringLiteral("Iniciado em:"), LblIniciadoEm);
    f->addRow(QStringLiteral("Finalizado em:"), LblFinalizadoEm);
    f->addRow(QStringLiteral("Pré Consulta Obrigatória:"), LblPreConsultaObrigatoria);
    f->addRow(QStringLiteral("Pré Consulta Realizada:"), LblPreConsultaRealizada);
    auto* totais = new QHBoxLayout;
    // Each total is a group box with a large, bold, centred label that starts at "0". The lambda
    // returns the box for the layout and the label for the field.
    auto caixa = [dados](const QString& titulo, const char* nome) {
        auto* b = new QGroupBox(titulo, dados);
        auto* l = Nomear(new QLabel(QStringLiteral("0"), b), nome);
        QFont fonte = l->font();
        fonte.setBold(true);
        fonte.setPointSize(fonte.pointSize() + 4);
        l->setFont(fonte);
        l->setAlignment(Qt::AlignCenter);
        (new QVBoxLayout(b))->addWidget(l);
        return std::pair{b, l};
    };
    auto [boxAg, lblAg] = caixa(QStringLiteral("Agendados"), "LblAgendados");
    auto [boxPr, lblPr] = caixa(QStringLiteral("Presentes"), "LblPresentes");
    LblAgendados = lblAg;
    LblPresentes = lblPr;
    totais->addWidget(boxAg);
    totais->addWidget(boxPr);
    f->addRow(totais);
    h->addWidget(dados);
    return PnlDetalhes;
}

void TF_Atendimento::AmountEdit(QLineEdit* edit)
{
    // The Valor property marks the edit as an amount field, and the window's event filter watches
    // its keys.
    edit->setProperty("Valor", true);
    edit->installEventFilter(this);
    // Pasted text goes through the same filter as typed keys.
    connect(edit, &QLineEdit::textEdited, this, [edit](const QString& texto) {
        // setText does not emit textEdited, so replacing the text does not run this handler again.
        const QString filtrado = Filtrar_Texto_Valor(texto);
        if (filtrado != texto)
            edit->setText(filtrado);
    });
}

// Builds the payment panel and the discount popup once, both hidden. The grid row counter linha
// grows as each row is added, so rows appear in the order they are created here.
void TF_Atendimento::MontarReceber()
{
    PnlReceber = Nomear(new QFrame(this), "PnlReceber");
    PnlReceber->setFrameShape(QFrame::Box);
    PnlReceber->setAutoFillBackground(true);
    PnlReceber->setStyleSheet(QStringLiteral("#PnlReceber{background:#F4F5FB;border:2px solid #007EBB;}"));
    PnlReceber->installEventFilter(this);
    auto* g = new QGridLayout(PnlReceber);
    auto* titulo = new QLabel(QStringLiteral("Recebimento"), PnlReceber);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    PnlFecharReceber = Nomear(new QPushButton(QStringLiteral("X"), PnlReceber), "PnlFecharReceber");
    PnlFecharReceber->setFixedWidth(28);
    connect(PnlFecharReceber, &QPushButton::clicked, PnlReceber, &QWidget::hide);
    g->addWidget(titulo, 0, 0, 1, 3);
    g->addWidget(PnlFecharReceber, 0, 3, Qt::AlignRight);

    int linha = 1;
    // Each amount row holds a label, an edit committed through DefinirValor, a button that fills
    // the rest into that form, and a clear button. Each fill or clear recalculates all figures.
    auto valor = [&](const QString& rotulo, const char* nome, TFormaValor forma) {
        auto* e = Nomear(new QLineEdit(PnlReceber), nome);
        AmountEdit(e);
        connect(e, &QLineEdit::editingFinished, this, [this, forma, e] { DefinirValor(forma, e); });
        // nome + 10 skips the ten-character "EdtReceber" prefix that every name passed here has.
        // For example, "EdtReceberConta" gives "BtnPreencherConta", the name that the account
        // handler and PnlBotaoReceberClick look up.
        auto* encher = Nomear(new QToolButton(PnlReceber), (QByteArray("BtnPreencher") + (nome + 10)).constData());
        encher->setText(QStringLiteral("<<"));
        encher->setToolTip(QStringLiteral("Preencher"));
        connect(encher, &QToolButton::clicked, this, [this, forma] {
            FRecebimento.Preencher(forma);
            Calcular_Valores();
        });
        auto* limpar = Imagem(PnlReceber, (QByteArray("ImgLimpar") + (nome + 10)).constData(), QStringLiteral("Limpar"));
        connect(limpar, &QToolButton::clicked, this, [this, forma] {
            FRecebimento.Limpar(forma);
            Calcular_Valores();
        });
        g->addWidget(new QLabel(rotulo, PnlReceber), linha, 0);
        g->addWidget(e, linha, 1);
        g->addWidget(encher, linha, 2);
        g->addWidget(limpar, linha, 3);
        ++linha;
        return e;
    };
    EdtReceberDinheiro = valor(QStringLiteral("Dinheiro"), "EdtReceberDinheiro", TFormaValor::Dinheiro);
    EdtReceberDebito = valor(QStringLiteral("Cartão Débito"), "EdtReceberDebito", TFormaValor::C_Debito);
    EdtReceberCredito = valor(QStringLiteral("Cartão Crédito"), "EdtReceberCredito", TFormaValor::C_Credito);

    auto* transf = new QGroupBox(QStringLiteral("Transferência"), PnlReceber);
    auto* gt = new QGridLayout(transf);
    CBoxReceberConta = Nomear(new QComboBox(transf), "CBoxReceberConta");
    CBoxReceberTipoTransf = Nomear(new QComboBox(transf), "CBoxReceberTipoTransf");
    // The first, empty type means no transfer type is chosen.
    CBoxReceberTipoTransf->addItems({QString(), QStringLiteral("Pix"), QStringLiteral("Ted"), QStringLiteral("Doc"),
                                     QStringLiteral("Depósito")});
    gt->addWidget(new QLabel(QStringLiteral("Nome"), transf), 0, 0);
    gt->addWidget(CBoxReceberConta, 0, 1);
    gt->addWidget(new QLabel(QStringLiteral("Tipo"), transf), 1, 0);
    gt->addWidget(CBoxReceberTipoTransf, 1, 1);
    g->addWidget(transf, linha++, 0, 1, 4);
    EdtReceberConta = valor(QStringLiteral("Valor"), "EdtReceberConta", TFormaValor::Conta);
    // The transfer amount starts disabled until an account and type enable it.
    EdtReceberConta->setEnabled(false);
    auto contaMudou = [this] {
        const QVariant d = CBoxReceberConta->currentData();
        // The account is the entry's data, clamped at zero, or 0 for an entry without data. The
        // type is the combo's text, including the empty first entry.
        FRecebimento.Definir_Conta(d.isValid() ? qMax(0, d.toInt()) : 0);
        FRecebimento.Definir_Tipo_Conta(CBoxReceberTipoTransf->currentText());
        // The amount and its fill button follow the account and the type together.
        EdtReceberConta->setEnabled(FRecebimento.Conta_Habilitada());
        if (auto* b = PnlReceber->findChild<QToolButton*>(QStringLiteral("BtnPreencherConta")))
            b->setEnabled(EdtReceberConta->isEnabled());
        Calcular_Valores();
    };
    // Both combos share one handler, so a change to either re-evaluates whether the transfer
    // amount is enabled.
    connect(CBoxReceberConta, &QComboBox::currentIndexChanged, this, contaMudou);
    connect(CBoxReceberTipoTransf, &QComboBox::currentIndexChanged, this, contaMudou);

    DataParcelado = Nomear(new QDateEdit(QDate::currentDate(), PnlReceber), "DataParcelado");
    DataParcelado->setCalendarPopup(true);
    DataParcelado->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // FRecebimento.Vencimento_Parcelado follows every date change made while signals flow.
    connect(DataParcelado, &QDateEdit::dateChanged, this, [this](const QDate& d) { FRecebimento.Vencimento_Parcelado = d; });
    g->addWidget(new QLabel(QStringLiteral("Parcelado - Vencimento"), PnlReceber), linha, 0);
    g->addWidget(DataParcelado, linha++, 1);
    EdtReceberParcelado = valor(QStringLiteral("Parcelado"), "EdtReceberParcelado", TFormaValor::Parcelado);

    // Each result figure is a bold label that starts at "0,00", on its own row.
    auto figura = [&](const QString& rotulo, const char* nome) {
        auto* l = Nomear(new QLabel(QStringLiteral("0,00"), PnlReceber), nome);
        l->setFont(negrito);
        g->addWidget(new QLabel(rotulo, PnlReceber), linha, 0);
        g->addWidget(l, linha++, 1);
        return l;
    };
    LblRecebido = figura(QStringLiteral("Recebido"), "LblRecebido");
    LblFalta = figura(QStringLiteral("Falta"), "LblFalta");
    LblGerarCredito = figura(QStringLiteral("Gerar Crédito"), "LblGerarCredito");
    LblAReceber = figura(QStringLiteral("À Receber"), "LblAReceber");
    ImgDesconto = Imagem(PnlReceber, "ImgDesconto", QStringLiteral("Desconto"));
    connect(ImgDesconto, &QToolButton::clicked, this, [this] { AbrirDesconto(); });
    // The discount button sits beside the À Receber row, the last figure added, spanning the fill
    // and clear columns.
    g->addWidget(ImgDesconto, linha - 1, 2, 1, 2);
    CBoxReceberCaixa = Nomear(new QComboBox(PnlReceber), "CBoxReceberCaixa");
    connect(CBoxReceberCaixa, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant d = CBoxReceberCaixa->currentData();
        CBoxReceberCaixa->setProperty("Tag", d.isValid() ? d.toInt() : -1);
    });
    g->addWidget(new QLabel(QStringLiteral("Caixa"), PnlReceber), linha, 0);
    g->addWidget(CBoxReceberCaixa, linha++, 1, 1, 3);
    PnlConfirmar = Nomear(new QPushButton(QStringLiteral("Confirmar"), PnlReceber), "PnlConfirmar");
    connect(PnlConfirmar, &QPushButton::clicked, this, [this] { Acao([this] { PnlConfirmarClick(); }); });
    g->addWidget(PnlConfirmar, linha++, 0, 1, 4);
    PnlReceber->adjustSize();
    PnlReceber->hide();

    PnlDesconto = Nomear(new QFrame(this), "PnlDesconto");
    PnlDesconto->setAutoFillBackground(true);
    PnlDesconto->setStyleSheet(QStringLiteral("#PnlDesconto{background:white;border:2px solid #5B5BFF;}"));
    auto* gd = new QGridLayout(PnlDesconto);
    EdtDesconto = Nomear(new QLineEdit(PnlDesconto), "EdtDesconto");
    AmountEdit(EdtDesconto);
    // Shows the final value for the discount being typed, before it is confirmed.
    connect(EdtDesconto, &QLineEdit::textChanged, this,
            [this](const QString& t) { LblValorFinal->setText(Formatar_Valor(FRecebimento.Valor_Final_Desconto(t))); });
    connect(EdtDesconto, &QLineEdit::returnPressed, this, [this] { ConfirmarDesconto(); });
    auto* limpar = Imagem(PnlDesconto, "ImgLimparDesconto", QStringLiteral("Limpar"));
    // Clearing the discount shows the undiscounted amount as the final value.
    connect(limpar, &QToolButton::clicked, this, [this] {
        EdtDesconto->clear();
        LblValorFinal->setText(LblDescontoAReceber->text());
    });
    LblDescontoAReceber = Nomear(new QLabel(PnlDesconto), "LblDescontoAReceber");
    LblValorFinal = Nomear(new QLabel(PnlDesconto), "LblValorFinal");
    PnlConfirmarDesconto = Nomear(new QPushButton(QStringLiteral("Confirmar"), PnlDesconto), "PnlConfirmarDesconto");
    PnlFecharDesconto = Nomear(new QPushButton(QStringLiteral("X"), PnlDesconto), "PnlFecharDesconto");
    connect(PnlConfirmarDesconto, &QPushButton::clicked, this, [this] { ConfirmarDesconto(); });
    connect(PnlFecharDesconto, &QPushButton::clicked, PnlDesconto, &QWidget::hide);
    gd->addWidget(new QLabel(QStringLiteral("Desconto"), PnlDesconto), 0, 0);
    gd->addWidget(EdtDesconto, 0, 1);
    gd->addWidget(limpar, 0, 2);
    gd->addWidget(PnlFecharDesconto, 0, 3);
    gd->addWidget(new QLabel(QStringLiteral("À Receber"), PnlDesconto), 1, 0);
    gd->addWidget(LblDescontoAReceber, 1, 1);
    gd->addWidget(new QLabel(QStringLiteral("Valor Final"), PnlDesconto), 2, 0);
    gd->addWidget(LblValorFinal, 2, 1);
    gd->addWidget(PnlConfirmarDesconto, 3, 0, 1, 4);
    PnlDesconto->adjustSize();
    PnlDesconto->hide();
}

void TF_Atendimento::PintarFormaRecebimento(QComboBox* combo, bool obrigar)
{
    // A mandatory payment form is highlighted. An empty stylesheet restores the combo's normal
    // look.
    combo->setStyleSheet(obrigar ? QStringLiteral("QComboBox{background:#5B5BFF;color:white;}") : QString());
}

// Builds TInicioRecebimento from the AGENDAR panel. A day counts as selected while BtnAbrir is not
// hidden. An agreement counts only when its Tag is above 0.
void TF_Atendimento::PnlBotaoReceberClick()
{
    TInicioRecebimento inicio;
    inicio.Retorno = CkBoxRetorno->isChecked();
    inicio.Paciente = TagDe(LblNomePaciente) != -1;
    inicio.Data_Selecionada = !BtnAbrir->isHidden();
    inicio.Convenio = TagDe(CBoxConvenio) > 0;
    inicio.Cortesia = CkBoxCortesia->isChecked();
    inicio.Valor = EdtReceberValor->text();
    // Confirmado is read before Iniciar so that the reset below depends on the state from before
    // this click.
    const bool confirmado = FRecebimento.Confirmado;
    const TResultadoInicio r = FRecebimento.Iniciar(inicio, QDate::currentDate());
    // A warning can come with a successful start and is shown before the panel opens.
    if (!r.Aviso.isEmpty())
        Dialogos().Aviso(r.Aviso);
    if (!r.Resultado) {
        Dialogos().Aviso(r.Resultado.Mensagem);
        Focar(r.Resultado.Campo);
        return;
    }
    // Only a payment not yet confirmed gets fresh inputs. Signals are blocked so the date and
    // account handlers do not run, which is why the due date is set on FRecebimento directly and
    // the transfer controls are disabled by hand.
    if (!confirmado) {
        const QSignalBlocker b(DataParcelado);
        DataParcelado->setDate(QDate::currentDate());
        FRecebimento.Vencimento_Parcelado = QDate::currentDate();
        EdtDesconto->clear();
        {
            const QSignalBlocker c(CBoxReceberConta), t(CBoxReceberTipoTransf);
            CBoxReceberConta->setCurrentIndex(0);
            CBoxReceberTipoTransf->setCurrentIndex(0);
        }
        EdtReceberConta->setEnabled(false);
        if (auto* b = PnlReceber->findChild<QToolButton*>(QStringLiteral("BtnPreencherConta")))
            b->setEnabled(false);
    }
    // À Receber and all figures come from FRecebimento, and then the panel opens at a fixed spot
    // with focus on cash.
    LblAReceber->setText(Formatar_Valor(FRecebimento.Receber));
    Calcular_Valores();
    PnlReceber->adjustSize();
    PnlReceber->move(44, 327);
    PnlReceber->show();
    PnlReceber->raise();
    EdtReceberDinheiro->setFocus();
}

// Maps each payment form to its edit. A value outside the five listed forms gives a null pointer.
QLineEdit* TF_Atendimento::EditDe(TFormaValor forma) const
{
    switch (forma) {
    case TFormaValor::Dinheiro: return EdtReceberDinheiro;
    case TFormaValor::C_Debito: return EdtReceberDebito;
    case TFormaValor::C_Credito: return EdtReceberCredito;
    case TFormaValor::Conta: return EdtReceberConta;
    case TFormaValor::Parcelado: return EdtReceberParcelado;
    }
    return nullptr;
}

void TF_Atendimento::DefinirValor(TFormaValor forma, QLineEdit* edit)
{
    // A value that cannot be read leaves FRecebimento unchanged. Calcular_Valores still runs, so
    // every edit is rewritten from FRecebimento.
    const std::optional<TMoeda> valor = Ler_Valor(edit->text());
    if (!valor) {
        Dialogos().Aviso(TMoeda::MensagemInvalido());   // the edit goes back to what it held
    } else {
        FRecebimento.Definir(forma, *valor);
    }
    Calcular_Valores();
}

void TF_Atendimento::Calcular_Valores()
{
    // FRecebimento holds the amounts. Its results fill the three figures, and each edit is
    // rewritten with signals blocked so no edit handler runs during the refresh.
    FRecebimento.Calcular_Valores();
    LblRecebido->setText(Formatar_Valor(FRecebimento.Recebido));
    LblFalta->setText(Formatar_Valor(FRecebimento.Falta()));
    LblGerarCredito->setText(Formatar_Valor(FRecebimento.Gerar_Credito()));
    for (TFormaValor f : {TFormaValor::Dinheiro, TFormaValor::C_Debito, TFormaValor::C_Credito, TFormaValor::Conta,
                          TFormaValor::Parcelado}) {
        QLineEdit* e = EditDe(f);
        const QSignalBlocker b(e);
        e->setText(Formatar_Valor(FRecebimento.Valor(f)));
    }
}

void TF_Atendimento::AbrirDesconto()
{
    // Nothing opens while the booking value is empty.
    if (EdtReceberValor->text().trimmed().isEmpty())
        return;
    EdtDesconto->clear();
    LblDescontoAReceber->setText(EdtReceberValor->text());
    // An earlier discount is shown only when it is above zero. Otherwise the field stays empty.
    if (FRecebimento.Desconto > TMoeda())
        EdtDesconto->setText(Formatar_Valor(FRecebimento.Desconto));
    LblValorFinal->setText(Formatar_Valor(FRecebimento.Receber));
    PnlDesconto->adjustSize();
    // The popup is placed 40 pixels right of and 60 pixels below the payment panel's corner.
    PnlDesconto->move(PnlReceber->x() + 40, PnlReceber->y() + 60);
    PnlDesconto->show();
    PnlDesconto->raise();
    EdtDesconto->setFocus();
}

void TF_Atendimento::ConfirmarDesconto()
{
    const std::optional<TMoeda> desconto = Ler_Valor(EdtDesconto->text());
    // Input that cannot be read, or a discount above Valor_Base, is refused. For example, with a
    // base of 100, a discount of 120 is refused and 30 is accepted.
    if (!desconto || *desconto > FRecebimento.Valor_Base) {
        // A discount never turns into a credit: at most the whole value.
        Dialogos().Aviso(desconto ? QString::fromUtf8(MensagemDescontoMaior) : TMoeda::MensagemInvalido());
        EdtDesconto->setFocus();
        return;
    }
    // An accepted discount updates Receber, which is shown as À Receber before the figures are
    // recalculated.
    FRecebimento.Confirmar_Desconto(*desconto);
    LblAReceber->setText(Formatar_Valor(FRecebimento.Receber));
    PnlDesconto->hide();
    Calcular_Valores();
}

void TF_Atendimento::PnlConfirmarClick()
{
    // An amount still being typed counts.
    for (TFormaValor f : {TFormaValor::Dinheiro, TFormaValor::C_Debito, TFormaValor::C_Credito, TFormaValor::Conta,
                          TFormaValor::Parcelado}) {
        const std::optional<TMoeda> valor = Ler_Valor(EditDe(f)->text());
        if (!valor) {
            Dialogos().Aviso(TMoeda::MensagemInvalido());
            EditDe(f)->setFocus();
            return;
        }
        FRecebimento.Definir(f, *valor);
    }
    // The due date is taken from the date edit, since its handler may have been blocked when the
    // panel opened.
    FRecebimento.Vencimento_Parcelado = DataParcelado->date();
    Calcular_Valores();
    // FBalcao.Confirmar checks and records the payment with the selected till. On refusal, focus
    // goes to the field it names.
    const TResultadoFinanceiro r = FBalcao.Confirmar(FRecebimento, TagDe(CBoxReceberCaixa));
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        Focar(r.Campo);
        return;
    }
    // The Receber button shows the paid colour only when FRecebimento reports Confirmado.
    PnlBotaoReceber->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;font-weight:bold;}")
                                       .arg(FRecebimento.Confirmado ? CorReceberPago : CorReceberVazio));
    PnlBotaoReceber->setProperty("Cor", FRecebimento.Confirmado ? CorReceberPago : CorReceberVazio);
    PnlReceber->hide();
}

void TF_Atendimento::Limpar_Recebimento()
{
    // Also resets the button colour and all amount and discount edits, and hides both panels. The
    // value is restored only when a professional is loaded.
    FRecebimento.Limpar_Recebimento();
    PnlBotaoReceber->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;font-weight:bold;}").arg(CorReceberVazio));
    PnlBotaoReceber->setProperty("Cor", CorReceberVazio);
    GpBoxValor->show();
    if (FProfissional.Encontrado())
        EdtReceberValor->setText(Formatar_Valor(FProfissional.Valor_Consulta));
    for (QLineEdit* e : {EdtReceberDinheiro, EdtReceberDebito, EdtReceberCredito, EdtReceberConta, EdtReceberParcelado,
                         EdtDesconto})
        e->clear();
    PnlReceber->hide();
    PnlDesconto->hide();
}

void TF_Atendimento::ImgEditarPagamentoClick()
{
    // FBalcao.Editar_Pagamento is asked first, so a refusal message appears even without a
    // selected booking.
    const TResultadoFinanceiro r = FBalcao.Editar_Pagamento();
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    if (FAtendimento == -1)
        return;
    GpBoxViewConvenio->show();
    GpBoxViewValor->show();
    CBoxViewConvenio->setEnabled(true);
    CBoxViewFormaRecebimento->setEnabled(true);
    EdtViewValor->setEnabled(true);
}

void TF_Atendimento::ViewConvenioChange()
{
    const QVariant d = CBoxViewConvenio->currentData();
    const int ordem = d.isValid() ? d.toInt() : -1;
    // The Tag follows the selection even while the combo is disabled. The layout changes only in
    // edit mode.
    CBoxViewConvenio->setProperty("Tag", ordem);
    if (!CBoxViewConvenio->isEnabled())
        return;
    // With an agreement, the value is hidden and the form group follows the agreement's rules.
    // Without one, the value is cleared for typing and the form is reset and shown as not
    // mandatory.
    if (ordem > 0) {
        GpBoxViewValor->hide();
        const TConvenioForma f = FBalcao.Ler_Convenio(ordem);
        GpBoxViewFormaRecebimento->setVisible(f.Exibir_Forma_Recebimento);
        PintarFormaRecebimento(CBoxViewFormaRecebimento, f.Obrigar_Forma_Recebimento);
    } else {
        GpBoxViewValor->show();
        EdtViewValor->clear();
        EdtViewValor->setFocus();
        SelecionarOrdem(CBoxViewFormaRecebimento, -1);
        PintarFormaRecebimento(CBoxViewFormaRecebimento, false);
        GpBoxViewFormaRecebimento->show();
    }
}

void TF_Atendimento::ImgGravarPagamentoClick()
{
    // Saving needs a selected booking and edit mode, meaning the view agreement combo is enabled.
    if (FAtendimento == -1 || !CBoxViewConvenio->isEnabled())
        return;
    const TResultadoFinanceiro r = FBalcao.Gravar_Pagamento(FAtendimento, TagDe(CBoxViewConvenio),
                                                            TagDe(CBoxViewFormaRecebimento), EdtViewValor->text());
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    // After a successful save, the lists are reloaded and the view controls are locked again.
    Carregar_Lista_Atendimentos();
    CBoxViewConvenio->setEnabled(false);
    CBoxViewFormaRecebimento->setEnabled(false);
    EdtViewValor->setEnabled(false);
}
