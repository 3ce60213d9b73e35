/*
 * Cash-register movement window with two states: a chooser listing the logged unit's registers,
 * and a panel for the chosen register. Movimentar asks FMovimento to select the chosen register
 * and shows only the parts its result allows. From there, Confirmar posts a credit or a debit
 * (plain withdrawal, transfer to a bank account, or transfer to another register), and
 * AbrirFecharCaixa opens or closes the register. Each success, and Cancelar, returns to the
 * chooser. The chosen register's order travels in LblCaixaSelecionado's "Tag" property and the
 * selection result in FSelecao, and later steps read both.
 */
#include "U_MovimentoCaixa.h"

#include "U_CampoValor.h"
#include "app/uAcao.h"

#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "finance/uRecebimentoBalcao.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The combo item texts are matched by position in Tipo and Confirmar, not by these strings.
const QString Credito = QStringLiteral("Crédito");
const QString Debito = QStringLiteral("Débito");

QLabel* Valor(QWidget* pai, const char* nome)
{
    // The label starts at "0,00" and is filled with Formatar_Valor output by Movimentar and
    // AtualizarSaldoApos.
    auto* l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    l->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #1b4f8a;"));
    return l;
}

// A caption over its value, hidden and shown together.
QWidget* Painel(QWidget* pai, const char* nome, const QString& titulo, QLabel* valor)
{
    auto* p = new QWidget(pai);
    p->setObjectName(QString::fromLatin1(nome));
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(titulo, p));
    // The value label is reparented into the panel, so hiding the panel hides both the caption and
    // the value.
    valor->setParent(p);
    l->addWidget(valor);
    return p;
}

} // namespace

TF_MovimentoCaixa::TF_MovimentoCaixa(TContexto contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FMovimento(contexto.Conexao, contexto.Sessao)
{
    // Qt deletes the window after it closes; closeEvent emits Fechada before that happens.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TF_MovimentoCaixa"));
    setWindowTitle(QStringLiteral("Movimento de Caixa"));
    Montar();
    // The logged unit's registers are listed with -1 as the one to leave out. The destination list
    // instead passes the register being moved.
    CarregarCaixas(CBoxEscolherCaixa, FContexto.Sessao.OrdemUnidadeLogada(), -1);
    MostrarEscolha();
    resize(640, 460);
}

void TF_MovimentoCaixa::Montar()
{
    auto* raiz = new QVBoxLayout(this);

    GridPnlLogin = new QGroupBox(QStringLiteral("Movimentar o Caixa"), this);
    GridPnlLogin->setObjectName(QStringLiteral("GridPnlLogin"));
    auto* escolha = new QHBoxLayout(GridPnlLogin);
    CBoxEscolherCaixa = new QComboBox(GridPnlLogin);
    CBoxEscolherCaixa->setObjectName(QStringLiteral("CBoxEscolherCaixa"));
    CBoxEscolherCaixa->setMinimumWidth(260);
    BtnMovimentar = new QPushButton(QStringLiteral("Movimentar"), GridPnlLogin);
    BtnMovimentar->setObjectName(QStringLiteral("BtnMovimentar"));
    BtnSair = new QPushButton(QStringLiteral("Sair"), GridPnlLogin);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    escolha->addWidget(CBoxEscolherCaixa, 1);
    escolha->addWidget(BtnMovimentar);
    escolha->addWidget(BtnSair);
    GridPnlLogin->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    raiz->addWidget(GridPnlLogin);

    PnlCaixa = new QWidget(this);
    PnlCaixa->setObjectName(QStringLiteral("PnlCaixa"));
    auto* caixa = new QVBoxLayout(PnlCaixa);
    caixa->setContentsMargins(0, 0, 0, 0);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Status:"), PnlCaixa));
    LblStatus = new QLabel(PnlCaixa);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setStyleSheet(QStringLiteral("font-weight: bold;"));
    linha->addWidget(LblStatus);
    linha->addSpacing(16);
    LblCaixaSelecionado = new QLabel(PnlCaixa);
    LblCaixaSelecionado->setObjectName(QStringLiteral("LblCaixaSelecionado"));
    LblCaixaSelecionado->setProperty("Tag", -1);
    LblCaixaSelecionado->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold; color: #1b4f8a;"));
    linha->addWidget(LblCaixaSelecionado, 1);
    PnlFecharCaixa = new QPushButton(QStringLiteral("Abrir Caixa"), PnlCaixa);
    PnlFecharCaixa->setObjectName(QStringLiteral("PnlFecharCaixa"));
    PnlFecharCaixa->setProperty("Tag", -1);
    linha->addWidget(PnlFecharCaixa);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), PnlCaixa);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Escolher outro caixa"));
    linha->addWidget(BtnCancelar);
    caixa->addLayout(linha);

    GroupBox1 = new QGroupBox(QStringLiteral("Valor Movimentado"), PnlCaixa);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* mov = new QHBoxLayout(GroupBox1);
    auto* campos = new QFormLayout;
    CBoxTipoMov = new QComboBox(GroupBox1);
    CBoxTipoMov->setObjectName(QStringLiteral("CBoxTipoMov"));
    CBoxTipoMov->addItems({Credito, Debito});
    EdtMovValor = new QLineEdit(GroupBox1);
    EdtMovValor->setObjectName(QStringLiteral("EdtMovValor"));
    EdtMovValor->setPlaceholderText(QStringLiteral("0,00"));
    EdtMovValor->setAlignment(Qt::AlignRight);
    EdtMovValor->setMaxLength(15);
    EdtDescricaoCaixa = new QLineEdit(GroupBox1);
    EdtDescricaoCaixa->setObjectName(QStringLiteral("EdtDescricaoCaixa"));
    EdtDescricaoCaixa->setMaxLength(50);
    campos->addRow(QStringLiteral("Tipo"), CBoxTipoMov);
    campos->addRow(QStringLiteral("Valor"), EdtMovValor);
    campos->addRow(QStringLiteral("Descrição"), EdtDescricaoCaixa);
    BtnConfirmar = new QPushButton(QStringLiteral("Confirmar"), GroupBox1);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    campos->addRow(QString(), BtnConfirmar);
    mov->addLayout(campos, 1);
    auto* saldos = new QVBoxLayout;
    LblDinheiroValorAtual = Valor(GroupBox1, "LblDinheiroValorAtual");
    LblDinheiroValorAtualApos = Valor(GroupBox1, "LblDinheiroValorAtualApos");
    PnlValorAtual = Painel(GroupBox1, "PnlValorAtual", QStringLiteral("Valor Atual"), LblDinheiroValorAtual);
    PnlValorApos = Painel(GroupBox1, "PnlValorApos", QStringLiteral("Valor após Movientação"), LblDinheiroValorAtualApos);
    saldos->addWidget(PnlValorAtual);
    saldos->addWidget(PnlValorApos);
    saldos->addStretch();
    mov->addLayout(saldos);
    caixa->addWidget(GroupBox1);

    GrBoxIInfoDebito = new QGroupBox(QStringLiteral("Informação de Débito"), PnlCaixa);
    GrBoxIInfoDebito->setObjectName(QStringLiteral("GrBoxIInfoDebito"));
    auto* debito = new QVBoxLayout(GrBoxIInfoDebito);
    CBoxInfoDebito = new QComboBox(GrBoxIInfoDebito);
    CBoxInfoDebito->setObjectName(QStringLiteral("CBoxInfoDebito"));
    CBoxInfoDebito->addItems({QStringLiteral("Apenas retira"), QStringLiteral("Transfere para conta bancária"),
                              QStringLiteral("Transfere para outro caixa")});
    debito->addWidget(CBoxInfoDebito);
    GrBoxContaBancaria = new QGroupBox(QStringLiteral("Conta bancária"), GrBoxIInfoDebito);
    GrBoxContaBancaria->setObjectName(QStringLiteral("GrBoxContaBancaria"));
    auto* conta = new QHBoxLayout(GrBoxContaBancaria);
    CBoxContaDestino = new QComboBox(GrBoxContaBancaria);
    CBoxContaDestino->setObjectName(QStringLiteral("CBoxContaDestino"));
    conta->addWidget(CBoxContaDestino, 1);
    debito->addWidget(GrBoxContaBancaria);
    GrBoxCaixaDestino = new QGroupBox(GrBoxIInfoDebito);
    GrBoxCaixaDestino->setObjectName(QStringLiteral("GrBoxCaixaDestino"));
    auto* destino = new QFormLayout(GrBoxCaixaDestino);
    CBoxUnidadeDestino = new QComboBox(GrBoxCaixaDestino);
    CBoxUnidadeDestino->setObjectName(QStringLiteral("CBoxUnidadeDestino"));
    CBoxCaixaDestino = new QComboBox(GrBoxCaixaDestino);
    CBoxCaixaDestino->setObjectName(QStringLiteral("CBoxCaixaDestino"));
    destino->addRow(QStringLiteral("Unidade"), CBoxUnidadeDestino);
    destino->addRow(QStringLiteral("Caixa destino"), CBoxCaixaDestino);
    debito->addWidget(GrBoxCaixaDestino);
    caixa->addWidget(GrBoxIInfoDebito);
    caixa->addStretch();
    raiz->addWidget(PnlCaixa, 1);
    // While PnlCaixa is hidden, this stretch keeps the chooser at the top.
    raiz->addStretch();   // takes the room while only the chooser shows

    // Every combo starts with no item chosen, so Escolha returns -1 and Tipo returns Nenhum until
    // the user picks.
    for (QComboBox* c : {CBoxEscolherCaixa, CBoxTipoMov, CBoxContaDestino, CBoxUnidadeDestino, CBoxCaixaDestino})
        c->setCurrentIndex(-1);

    connect(BtnMovimentar, &QPushButton::clicked, this, [this] { Acao([this] { Movimentar(); }); });
    connect(BtnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(PnlFecharCaixa, &QPushButton::clicked, this, [this] { Acao([this] { AbrirFecharCaixa(); }); });
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { Acao([this] { Confirmar(); }); });
    // Cancelar is connected directly, not through Acao.
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(CBoxTipoMov, &QComboBox::currentIndexChanged, this, [this] { TipoMovChange(); });
    // Only the debit-kind change goes through Acao, since it loads combos from the database.
    connect(CBoxInfoDebito, &QComboBox::currentIndexChanged, this, [this] { Acao([this] { InfoDebitoChange(); }); });
    connect(CBoxUnidadeDestino, &QComboBox::currentIndexChanged, this, [this] { UnidadeDestinoChange(); });
    // textEdited fires only for user edits, so setting the filtered text here does not call this
    // handler again.
    connect(EdtMovValor, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // Pasted text goes through the same filter as typed keys.
        const QString filtrado = Filtrar_Texto_Valor(texto);
        if (filtrado != texto)
            EdtMovValor->setText(filtrado);
    });
    // textChanged also fires on programmatic changes, so clearing the value in LimparMovimento
    // refreshes the after-movement balance too.
    connect(EdtMovValor, &QLineEdit::textChanged, this, [this] { AtualizarSaldoApos(); });
    // Enter in the description confirms only when it contains more than blanks.
    connect(EdtDescricaoCaixa, &QLineEdit::returnPressed, this, [this] {
        if (!EdtDescricaoCaixa->text().trimmed().isEmpty())
            Acao([this] { Confirmar(); });
    });
    EdtMovValor->installEventFilter(this);
    CBoxEscolherCaixa->installEventFilter(this);
}

int TF_MovimentoCaixa::Escolha(const QComboBox* combo)
{
    // Returns -1 when nothing is chosen or the item carries no data; otherwise it returns the
    // Ordem stored as item data.
    const int indice = combo->currentIndex();
    if (indice < 0)
        return -1;
    const QVariant ordem = combo->itemData(indice);
    return ordem.isValid() ? ordem.toInt() : -1;
}

void TF_MovimentoCaixa::CarregarCaixas(QComboBox* combo, int ordemFilial, int exceto)
{
    // The combo's signals are held while it is refilled, so no index-change handler runs on the
    // intermediate states.
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    // Each item keeps its register Ordem as data, which Escolha reads back.
    for (const TItemCadastro& item : FMovimento.Caixa().Carregar_Combos_Caixas(ordemFilial, false, exceto))
        combo->addItem(item.Texto(), item.Ordem);
    // Nothing is taken for granted: the user picks the register.
    combo->setCurrentIndex(-1);
}

void TF_MovimentoCaixa::Acao(const std::function<void()>& passo)
{
    ExecutarAcao(passo);
}

void TF_MovimentoCaixa::Recusar(const TResultadoFinanceiro& r)
{
    Dialogos().Aviso(r.Mensagem);
    // r.Campo names a widget by object name; an empty name, or one not found, just shows the
    // message.
    if (!r.Campo.isEmpty())
        if (auto* campo = findChild<QWidget*>(r.Campo))
            campo->setFocus();
}

TTipoMovimento TF_MovimentoCaixa::Tipo() const
{
    // Index 0 is Crédito and 1 is Débito; a cleared combo (-1) gives Nenhum.
    switch (CBoxTipoMov->currentIndex()) {
    case 0: return TTipoMovimento::Credito;
    case 1: return TTipoMovimento::Debito;
    default: return TTipoMovimento::Nenhum;
    }
}

void TF_MovimentoCaixa::MostrarEscolha()
{
    PnlCaixa->hide();
    GridPnlLogin->show();
    CBoxEscolherCaixa->setFocus();
}

void TF_MovimentoCaixa::EsconderDebito()
{
    GrBoxIInfoDebito->hide();
    GrBoxContaBancaria->hide();
    GrBoxCaixaDestino->hide();
}

void TF_MovimentoCaixa::LimparMovimento()
{
    {
        // Signals are blocked so clearing the type does not run TipoMovChange, which would move
        // focus and reset the debit box.
        const QSignalBlocker bloqueio(CBoxTipoMov);
        CBoxTipoMov->setCurrentIndex(-1);
    }
    EdtMovValor->clear();
    EdtDescricaoCaixa->clear();
}

void TF_MovimentoCaixa::Movimentar()
{
    // Every optional part is hidden first; the selection result below decides what shows again.
    EsconderDebito();
    PnlFecharCaixa->hide();
    PnlValorAtual->hide();
    PnlValorApos->hide();
    const int ordem = Escolha(CBoxEscolherCaixa);
    // The label and its Tag change only for a positive order, so a failed choice keeps the
    // previous register's values.
    if (ordem > 0) {
        LblCaixaSelecionado->setProperty("Tag", ordem);
        LblCaixaSelecionado->setText(CBoxEscolherCaixa->currentText());
    }
    // The order is sent even when it is -1; Selecionar's result decides whether the register can
    // be used.
    FSelecao = FMovimento.Selecionar(ordem);
    // On refusal the chooser stays visible and the panel stays hidden.
    if (!FSelecao.Resultado) {
        Recusar(FSelecao.Resultado);
        return;
    }
    PnlValorAtual->setVisible(FSelecao.Mostrar_Saldo);
    PnlValorApos->setVisible(FSelecao.Mostrar_Saldo);
    PnlFecharCaixa->setProperty("Tag", FSelecao.Ordem_Caixa_Fechamento);
    PnlFecharCaixa->setVisible(FSelecao.Mostrar_Botao);
    PnlFecharCaixa->setText(FSelecao.Botao);
    // Both balances start at the current balance; the after-movement value then follows the typed
    // amount.
    LblDinheiroValorAtual->setText(Formatar_Valor(FSelecao.Saldo));
    LblDinheiroValorAtualApos->setText(Formatar_Valor(FSelecao.Saldo));
    LblStatus->setText(FSelecao.Status);
    GroupBox1->setVisible(FSelecao.Mostrar_Movimento);
    LimparMovimento();
    GridPnlLogin->hide();
    PnlCaixa->show();
}

void TF_MovimentoCaixa::AbrirFecharCaixa()
{
    // Uses the register stored by Movimentar; a success sends the user back to the chooser to pick
    // a register again.
    const TResultadoFinanceiro r = FMovimento.Abrir_Fechar(FSelecao, LblCaixaSelecionado->property("Tag").toInt(),
                                                           LblCaixaSelecionado->text());
    if (!r) {
        Recusar(r);
        return;
    }
    MostrarEscolha();
}

void TF_MovimentoCaixa::TipoMovChange()
{
    EsconderDebito();
    AtualizarSaldoApos();
    EdtMovValor->setFocus();
    // A debit shows its options with "Apenas retira" chosen. The signal is blocked so that
    // InfoDebitoChange loads nothing and focus stays on the amount.
    if (Tipo() == TTipoMovimento::Debito) {
        GrBoxIInfoDebito->show();
        const QSignalBlocker bloqueio(CBoxInfoDebito);
        CBoxInfoDebito->setCurrentIndex(0);
    }
}

void TF_MovimentoCaixa::InfoDebitoChange()
{
    GrBoxContaBancaria->hide();
    GrBoxCaixaDestino->hide();
    // Each choice reveals only its own destination box. Index 0 needs no destination, so focus
    // moves on to the description.
    switch (CBoxInfoDebito->currentIndex()) {
    case 0:
        EdtDescricaoCaixa->setFocus();
        break;
    case 1: {
        GrBoxContaBancaria->show();
        // Accounts are loaded with signals held, and none is preselected.
        const QSignalBlocker bloqueio(CBoxContaDestino);
        TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Bancarias"), CBoxContaDestino, false);
        CBoxContaDestino->setCurrentIndex(-1);
        break;
    }
    case 2: {
        GrBoxCaixaDestino->show();
        {
            // Units are loaded with signals held, so UnidadeDestinoChange does not run. The
            // destination registers stay empty until a unit is chosen.
            const QSignalBlocker bloqueio(CBoxUnidadeDestino);
            TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Unidades_Atendimento"),
                                          CBoxUnidadeDestino, false);
            CBoxUnidadeDestino->setCurrentIndex(-1);
        }
        CBoxCaixaDestino->clear();
        break;
    }
    default:
        break;
    }
}

void TF_MovimentoCaixa::UnidadeDestinoChange()
{
    const int unidade = Escolha(CBoxUnidadeDestino);
    if (unidade < 0) {
        CBoxCaixaDestino->clear();
        return;
    }
    // The destination list leaves out the register being moved, so a transfer cannot target its
    // own source.
    CarregarCaixas(CBoxCaixaDestino, unidade, LblCaixaSelecionado->property("Tag").toInt());
}

void TF_MovimentoCaixa::AtualizarSaldoApos()
{
    // Recomputed from the balance stored in FSelecao, the current type and the raw typed text.
    LblDinheiroValorAtualApos->setText(
        Formatar_Valor(TMovimentoCaixa::Saldo_Apos(FSelecao.Saldo, Tipo(), EdtMovValor->text())));
}

void TF_MovimentoCaixa::Confirmar()
{
    TMovimento m;
    m.Ordem_Caixa = LblCaixaSelecionado->property("Tag").toInt();
    m.Texto_Caixa = LblCaixaSelecionado->text();
    m.Tipo = Tipo();
    m.Valor = EdtMovValor->text();
    m.Descricao = EdtDescricaoCaixa->text();
    // Index 1 is a transfer to an account and 2 a transfer to another register; 0 or -1 means a
    // plain withdrawal.
    switch (CBoxInfoDebito->currentIndex()) {
    case 1: m.Debito = TInfoDebito::Transfere_Conta; break;
    case 2: m.Debito = TInfoDebito::Transfere_Caixa; break;
    default: m.Debito = TInfoDebito::Apenas_Retira; break;
    }
    // Destinations not chosen reach Confirmar as -1 with empty texts.
    m.Ordem_Conta = Escolha(CBoxContaDestino);
    m.Texto_Conta = CBoxContaDestino->currentText();
    m.Ordem_Unidade = Escolha(CBoxUnidadeDestino);
    m.Ordem_Caixa_Destino = Escolha(CBoxCaixaDestino);
    m.Texto_Caixa_Destino = CBoxCaixaDestino->currentText();
    // The status is read before posting, so a successful movement on a register shown as closed
    // relabels it as open.
    const bool fechado = LblStatus->text() == u"Caixa Fechado";
    const TResultadoFinanceiro r = FMovimento.Confirmar(m);
    if (!r) {
        Recusar(r);
        return;
    }
    if (fechado)
        LblStatus->setText(QStringLiteral("Caixa Aberto"));
    // After a success the form clears the movement and returns to the chooser for the next
    // operation.
    LimparMovimento();
    EsconderDebito();
    MostrarEscolha();
}

void TF_MovimentoCaixa::Cancelar()
{
    PnlFecharCaixa->hide();
    EsconderDebito();
    LimparMovimento();
    MostrarEscolha();
    // The chooser is cleared, while LblCaixaSelecionado keeps its last Tag until Movimentar sets a
    // new one.
    CBoxEscolherCaixa->setCurrentIndex(-1);
}

bool TF_MovimentoCaixa::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only key presses are handled here; every other event goes straight to the base class.
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (objeto == CBoxEscolherCaixa) {
        // Enter in the register chooser acts like the Movimentar button, and Escape closes the
        // window.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            Acao([this] { Movimentar(); });
            return true;
        }
        if (tecla->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    } else if (objeto == EdtMovValor && FiltrarTeclaValor(EdtMovValor, tecla)) {
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TF_MovimentoCaixa::closeEvent(QCloseEvent* e)
{
    // Emitted before the base close handling, so listeners are told while the window still exists.
    emit Fechada();
    QWidget::closeEvent(e);
}
