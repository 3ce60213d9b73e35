/*
 * Builds the floating panel that settles one receivable or payable. Amounts can be split across
 * cash, debit card, credit card, a bank account with a transfer type, and an instalment with its
 * own due date, plus a discount, a register and a date. A TPainelBaixa held in FPainel is the
 * model behind the panel. Text is read with Ler_Valor and passed in through Definir,
 * Definir_Desconto and Definir_Conta, and Atualizar then rewrites every field and total from the
 * model. A field is committed when it loses focus and again in Confirmar, which hands a
 * TBaixaConta to FBaixas.Baixar. Iniciar resets the model for each account and shows the panel.
 * The file also holds helpers for combos whose item data is an Ordem and for amount fields.
 */
#include "U_PainelBaixaConta.h"

#include "U_CampoValor.h"

#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "finance/uCaixa.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Amount fields keep their key filter here, so every field of the screens shares it.
class TFiltroValor : public QObject {
public:
    using QObject::QObject;
    // The filter is only installed through FiltrarValor, which gives it QLineEdits, so the static
    // cast holds. Whether a key press is swallowed is decided by FiltrarTeclaValor's result.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* campo = static_cast<QLineEdit*>(objeto);
        // Entering a field that shows "0,00" replaces it rather than appending.
        if (evento->type() == QEvent::FocusIn) {
            // The selection is deferred to the event loop because a mouse click that gave the
            // focus would otherwise place the cursor and undo it.
            QTimer::singleShot(0, campo, &QLineEdit::selectAll);
            // The field still receives its own focus event.
            return false;
        }
        if (evento->type() != QEvent::KeyPress)
            return false;
        return FiltrarTeclaValor(campo, static_cast<QKeyEvent*>(evento));
    }
};

// Every amount on the panel is written and compared through this one formatting, so Confirmar's
// text comparison matches what Atualizar wrote.
QString Texto(TMoeda v) { return v.Formatar(false); }

QLabel* Figura(QWidget* pai, const QString& nome)
{
    auto* l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(100);
    l->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold; color: #1b4f8a;"));
    return l;
}

} // namespace

// An item without data, such as a blank first item, also counts as no choice. For example, items
// ("", no data) and ("Caixa 1", 3) give -1 at index 0 and 3 at index 1.
int EscolhaCombo(const QComboBox* combo)
{
    const QVariant d = combo->currentData();
    return combo->currentIndex() < 0 || !d.isValid() ? -1 : d.toInt();
}

void SelecionarCombo(QComboBox* combo, int ordem)
{
    const int i = combo->findData(ordem);
    // When the Ordem is absent, the blank first item is chosen if there is one, otherwise nothing.
    // The "Tag" is set here as well because setCurrentIndex emits no change signal when the index
    // stays the same.
    combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 && combo->itemText(0).isEmpty() ? 0 : -1));
    combo->setProperty("Tag", EscolhaCombo(combo));
}

void FiltrarValor(QLineEdit* campo)
{
    // The filter object is parented to the field, so it is deleted with it.
    campo->installEventFilter(new TFiltroValor(campo));
    campo->setAlignment(Qt::AlignRight);
    campo->setMaxLength(15);
}

// --- floating panels ---------------------------------------------------------------------

TPainelFlutuante::TPainelFlutuante(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TPainelFlutuante, TPnlBaixar { background: #eef3f8; border: 2px solid #1b4f8a; }"));
    // The panel starts hidden; Iniciar shows it.
    hide();
}

void TPainelFlutuante::mousePressEvent(QMouseEvent* e)
{
    // This is the press point in the panel's own coordinates, kept for dragging.
    FInicio = e->position().toPoint();
    QFrame::mousePressEvent(e);
}

void TPainelFlutuante::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        move(mapToParent(e->position().toPoint() - FInicio));
    QFrame::mouseMoveEvent(e);
}

// --- settle panel ------------------------------------------------------------------------

TPnlBaixar::TPnlBaixar(TContexto contexto, TTipoConta tipo, QWidget* parent)
    : TPainelFlutuante(parent), FContexto(contexto), FTipo(tipo), FBaixas(contexto.Conexao, contexto.Sessao, tipo)
{
    const bool receber = tipo == TTipoConta::Receber;
    const QString verbo = receber ? QStringLiteral("Receber") : QStringLiteral("Pagar");
    setObjectName(QStringLiteral("PnlBaixar"));
    // With receber set, "Dinheiro" yields "EdtReceberDinheiro"; the refusal focus in Confirmar and
    // HabilitarConta find controls by these names.
    auto nome = [&](const char* sufixo) { return QStringLiteral("Edt") + verbo + QLatin1String(sufixo); };

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(receber ? QStringLiteral("Baixar Conta à Receber") : QStringLiteral("Baixar Conta à Pagar"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    BtnFechar = new QPushButton(QStringLiteral("X"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFecharBaixa"));
    BtnFechar->setFixedWidth(32);
    topo->addWidget(titulo, 1);
    topo->addWidget(BtnFechar);
    raiz->addLayout(topo);
    LblDescricao = new QLabel(this);
    LblDescricao->setObjectName(QStringLiteral("LblBaixaDescricao"));
    LblCliFor = new QLabel(this);
    LblCliFor->setObjectName(QStringLiteral("LblBaixaCliFor"));
    LblCliFor->setStyleSheet(QStringLiteral("font-weight: bold;"));
    raiz->addWidget(LblDescricao);
    raiz->addWidget(LblCliFor);

    auto* g = new QGridLayout;
    int linha = 0;
    // Builds one row: label, an optional extra widget in column 1, the field, "=" and "Limpar".
    // The field gets both the shared key filter and this panel's filter, so leaving it commits the
    // value.
    auto campo = [&](const QString& rotulo, QLineEdit*& edt, const char* sufixo, TFormaValor forma, QWidget* extra = nullptr) {
        edt = new QLineEdit(this);
        edt->setObjectName(nome(sufixo));
        FiltrarValor(edt);
        edt->installEventFilter(this);
        auto* preencher = new QPushButton(QStringLiteral("="), this);
        preencher->setObjectName(QStringLiteral("BtnPreencher") + QLatin1String(sufixo));
        preencher->setToolTip(QStringLiteral("Completar com o que falta"));
        preencher->setFixedWidth(28);
        auto* limpar = new QPushButton(QStringLiteral("Limpar"), this);
        limpar->setObjectName(QStringLiteral("BtnLimpar") + QLatin1String(sufixo));
        g->addWidget(new QLabel(rotulo, this), linha, 0);
        if (extra)
            g->addWidget(extra, linha, 1);
        g->addWidget(edt, linha, 2);
        g->addWidget(preencher, linha, 3);
        g->addWidget(limpar, linha, 4);
        ++linha;
        // "=" lets the model fill this form with what is missing, then every field and total is
        // redisplayed.
        connect(preencher, &QPushButton::clicked, this, [this, forma] {
            FPainel.Preencher(forma);
            Atualizar();
        });
        // "Limpar" sets this form to zero in the model rather than just clearing the text.
        connect(limpar, &QPushButton::clicked, this, [this, forma] {
            FPainel.Definir(forma, TMoeda());
            Atualizar();
        });
    };
    campo(QStringLiteral("Dinheiro"), EdtDinheiro, "Dinheiro", TFormaValor::Dinheiro);
    campo(QStringLiteral("Cartão Débito"), EdtC_Debito, "C_Debito", TFormaValor::C_Debito);
    campo(QStringLiteral("Cartão Crédito"), EdtC_Credito, "C_Credito", TFormaValor::C_Credito);

    auto* banco = new QWidget(this);
    auto* lb = new QHBoxLayout(banco);
    lb->setContentsMargins(0, 0, 0, 0);
    CBoxConta = new QComboBox(banco);
    CBoxConta->setObjectName(QStringLiteral("CBox") + verbo + QStringLiteral("Conta"));
    CBoxConta->setMinimumWidth(170);
    CBoxTipoTransf = new QComboBox(banco);
    CBoxTipoTransf->setObjectName(QStringLiteral("CBox") + verbo + QStringLiteral("TipoTransf"));
    // The blank first item means no transfer type is chosen.
    CBoxTipoTransf->addItems({QString(), QStringLiteral("Pix"), QStringLiteral("Ted"), QStringLiteral("Doc"),
                              QStringLiteral("Depósito")});
    lb->addWidget(CBoxConta, 1);
    lb->addWidget(CBoxTipoTransf);
    campo(QStringLiteral("Conta / Tipo"), EdtConta, "Conta", TFormaValor::Conta, banco);

    DataParcelado = new QDateEdit(this);
    DataParcelado->setObjectName(QStringLiteral("DataParcelado"));
    DataParcelado->setCalendarPopup(true);
    DataParcelado->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    campo(QStringLiteral("Parcelado - Vencimento"), EdtParcelado, "Parcelado", TFormaValor::Parcelado, DataParcelado);

    // The discount is not a payment form, so it has no "=" or "Limpar" and columns 3 and 4 stay
    // empty.
    EdtDesconto = new QLineEdit(this);
    EdtDesconto->setObjectName(nome("Desconto"));
    FiltrarValor(EdtDesconto);
    EdtDesconto->installEventFilter(this);
    g->addWidget(new QLabel(QStringLiteral("Desconto"), this), linha, 0);
    g->addWidget(EdtDesconto, linha, 2);
    ++linha;
    raiz->addLayout(g);

    auto* figuras = new QGridLayout;
    LblAReceber = Figura(this, QStringLiteral("LblA") + verbo);
    LblRecebido = Figura(this, receber ? QStringLiteral("LblRecebido") : QStringLiteral("LblPago"));
    LblFalta = Figura(this, QStringLiteral("LblFalta"));
    LblGerarCredito = Figura(this, QStringLiteral("LblGerarCredito"));
    figuras->addWidget(new QLabel(receber ? QStringLiteral("À Receber") : QStringLiteral("À Pagar"), this), 0, 0);
    figuras->addWidget(new QLabel(receber ? QStringLiteral("Recebido") : QStringLiteral("Pago"), this), 0, 1);
    figuras->addWidget(new QLabel(QStringLiteral("Falta"), this), 0, 2);
    figuras->addWidget(new QLabel(QStringLiteral("Gerar Crédito"), this), 0, 3);
    figuras->addWidget(LblAReceber, 1, 0);
    figuras->addWidget(LblRecebido, 1, 1);
    figuras->addWidget(LblFalta, 1, 2);
    figuras->addWidget(LblGerarCredito, 1, 3);
    raiz->addLayout(figuras);

    auto* fim = new QHBoxLayout;
    fim->addWidget(new QLabel(QStringLiteral("Caixa"), this));
    CBoxCaixa = new QComboBox(this);
    CBoxCaixa->setObjectName(QStringLiteral("CBox") + verbo + QStringLiteral("Caixa"));
    CBoxCaixa->setMinimumWidth(180);
    fim->addWidget(CBoxCaixa, 1);
    fim->addWidget(new QLabel(receber ? QStringLiteral("Data do Receb.") : QStringLiteral("Data do Pgto"), this));
    DtpData = new QDateEdit(QDate::currentDate(), this);
    DtpData->setObjectName(receber ? QStringLiteral("DtpDataRecebimento") : QStringLiteral("DtpDataPagamento"));
    DtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DtpData->setCalendarPopup(true);
    fim->addWidget(DtpData);
    BtnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmarBaixa"));
    fim->addWidget(BtnConfirmar);
    raiz->addLayout(fim);

    connect(BtnFechar, &QPushButton::clicked, this, [this] {
        // Closing hides the panel without settling anything.
        hide();
        emit Fechado();
    });
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    // textEdited fires only on typing, not on setText, so DescontoLido calls DescontoAlterado
    // itself after restoring the text.
    connect(EdtDesconto, &QLineEdit::textEdited, this, [this] { DescontoAlterado(); });
    connect(CBoxConta, &QComboBox::currentIndexChanged, this, [this] { ContaAlterada(); });
    connect(CBoxTipoTransf, &QComboBox::currentIndexChanged, this, [this] { ContaAlterada(); });
    connect(CBoxCaixa, &QComboBox::currentIndexChanged, this, [this] { CBoxCaixa->setProperty("Tag", EscolhaCombo(CBoxCaixa)); });
    resize(640, 420);
}

QLineEdit* TPnlBaixar::Campo(TFormaValor forma) const
{
    switch (forma) {
    case TFormaValor::Dinheiro: return EdtDinheiro;
    case TFormaValor::C_Debito: return EdtC_Debito;
    case TFormaValor::C_Credito: return EdtC_Credito;
    case TFormaValor::Conta: return EdtConta;
    case TFormaValor::Parcelado: return EdtParcelado;
    }
    return nullptr;
}

// Iniciar runs once per account before the panel is used.
void TPnlBaixar::Iniciar(const TConta& conta)
{
    // A fresh model keeps nothing from the previously settled account.
    FPainel = TPainelBaixa();
    FPainel.Iniciar(conta);
    // The account combos keep their last choice, so the new model is told about it at once.
    FPainel.Definir_Conta(EscolhaCombo(CBoxConta), CBoxTipoTransf->currentText());
    // The fields start empty, which Confirmar treats as equal to a zero amount.
    for (QLineEdit* e : {EdtDinheiro, EdtC_Debito, EdtC_Credito, EdtConta, EdtParcelado})
        e->clear();
    EdtDesconto->setText(Texto(conta.Desconto));
    // The register the account was entered with, else the user's own.
    // An account of another unit was entered with a register this desk does not list:
    // the desk's own register is offered instead.
    int caixa = conta.Ordem_Caixa;
    if (caixa < 1 || CBoxCaixa->findData(caixa) < 0)
        caixa = FContexto.Sessao.FOrdem_Caixa.toInt();
    SelecionarCombo(CBoxCaixa, caixa);
    DtpData->setDate(QDate::currentDate());
    // For receivables the instalment date defaults to the account's due date when it has one;
    // payables always start at today.
    DataParcelado->setDate(FTipo == TTipoConta::Receber && conta.Vencimento.isValid() ? conta.Vencimento
                                                                                      : QDate::currentDate());
    LblDescricao->setText(conta.Descricao);
    LblCliFor->setText(conta.Nome_Cli_For);
    LblAReceber->setText(Texto(FPainel.Receber));
    LblRecebido->setText(Texto(TMoeda()));
    LblFalta->setText(Texto(FPainel.Falta()));
    LblGerarCredito->setText(Texto(TMoeda()));
    HabilitarConta();
    // The panel's "Tag" holds the Ordem of the account being settled.
    setProperty("Tag", conta.Ordem);
    show();
    // Raised above sibling widgets, since it floats over the screen.
    raise();
    EdtDinheiro->setFocus();
}

// Rewriting the fields normalises whatever was typed into the formatted model value.
void TPnlBaixar::Atualizar()
{
    for (TFormaValor f : {TFormaValor::Dinheiro, TFormaValor::C_Debito, TFormaValor::C_Credito, TFormaValor::Conta,
                          TFormaValor::Parcelado})
        Campo(f)->setText(Texto(FPainel.Valor(f)));
    LblAReceber->setText(Texto(FPainel.Receber));
    LblRecebido->setText(Texto(FPainel.Recebido()));
    LblFalta->setText(Texto(FPainel.Falta()));
    LblGerarCredito->setText(Texto(FPainel.Gerar_Credito()));
}

// For example, "12,3x" cannot be read, so the field gets back the model's last accepted value and
// the model is unchanged.
bool TPnlBaixar::SairDoCampo(TFormaValor forma)
{
    QLineEdit* e = Campo(forma);
    const auto valor = Ler_Valor(e->text());
    if (!valor) {
        // Unreadable money is never taken as zero.
        Dialogos().Aviso(QStringLiteral("Valor inválido!"));
        e->setText(Texto(FPainel.Valor(forma)));
        return false;
    }
    FPainel.Definir(forma, *valor);
    Atualizar();
    return true;
}

// Only the labels are updated while typing, so the discount text is not overwritten mid-edit.
void TPnlBaixar::DescontoAlterado()
{
    const auto valor = Ler_Valor(EdtDesconto->text());
    if (!valor || *valor > FPainel.Valor_Base + FPainel.Multa + FPainel.Juros)
        return;   // judged when the field is left
    FPainel.Definir_Desconto(*valor);
    LblAReceber->setText(Texto(FPainel.Receber));
    LblFalta->setText(Texto(FPainel.Falta()));
    LblGerarCredito->setText(Texto(FPainel.Gerar_Credito()));
}

void TPnlBaixar::HabilitarConta()
{
    // The amount and its fill button follow the account and the type together.
    EdtConta->setEnabled(FPainel.Conta_Habilitada());
    // The button is found by the name campo gave it with the suffix "Conta". Its "Limpar" stays
    // enabled.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("BtnPreencherConta")))
        b->setEnabled(EdtConta->isEnabled());
}

// The ceiling is base plus fine plus interest. For example, 100 + 2 + 1 accepts 103,00 and refuses
// 103,01.
bool TPnlBaixar::DescontoLido()
{
    const auto valor = Ler_Valor(EdtDesconto->text());
    QString recusa;
    if (!valor)
        recusa = QStringLiteral("Desconto inválido!");
    else if (*valor > FPainel.Valor_Base + FPainel.Multa + FPainel.Juros)
        recusa = QString::fromUtf8(MensagemDescontoMaior);
    if (recusa.isEmpty()) {
        FPainel.Definir_Desconto(*valor);
        return true;
    }
    Dialogos().Aviso(recusa);
    EdtDesconto->setText(Texto(FPainel.Desconto));
    // setText emits no textEdited, so the labels are brought back to the restored discount here.
    DescontoAlterado();
    return false;
}

void TPnlBaixar::ContaAlterada()
{
    // The "Tag" mirrors the chosen bank account, as with the register.
    CBoxConta->setProperty("Tag", EscolhaCombo(CBoxConta));
    FPainel.Definir_Conta(EscolhaCombo(CBoxConta), CBoxTipoTransf->currentText());
    HabilitarConta();
    Atualizar();
}

void TPnlBaixar::Confirmar()
{
    // A field still being typed in counts as left.
    for (TFormaValor f : {TFormaValor::Dinheiro, TFormaValor::C_Debito, TFormaValor::C_Credito, TFormaValor::Conta,
                          TFormaValor::Parcelado}) {
        // Text that differs from the formatted model value is typing not yet committed. For
        // example, a model value of 50 shows "50,00", and a typed "60" differs, so it is read.
        const QString t = Campo(f)->text().trimmed();
        if (t != Texto(FPainel.Valor(f)) && !(t.isEmpty() && FPainel.Valor(f).Zero())) {
            if (!SairDoCampo(f))
                return;   // unreadable: already said
        }
    }
    // The discount is read after the forms, and only when all of them were readable.
    if (!DescontoLido()) {
        EdtDesconto->setFocus();
        return;   // already said
    }
    TBaixaConta b;
    // The server works on a copy of the model plus the register, the instalment date and whether
    // instalment text was entered.
    b.Painel = FPainel;
    b.Painel.Ordem_Caixa = EscolhaCombo(CBoxCaixa);
    b.Painel.Vencimento_Parcelado = DataParcelado->date();
    // This is judged by the text, so a typed "0,00" still counts as filled.
    b.Parcelado_Preenchido = !EdtParcelado->text().trimmed().isEmpty();
    try {
        const TResultadoFinanceiro r = FBaixas.Baixar(b);
        if (!r) {
            Dialogos().Aviso(r.Mensagem);
            QString campo = r.Campo;
            // The refusal names "Desconto" or "Conta" generically; they are mapped to this
            // screen's object names, and any other name is looked up as it stands.
            if (campo == u"Desconto")
                campo = EdtDesconto->objectName();
            else if (campo == u"Conta")
                campo = CBoxConta->objectName();
            if (!campo.isEmpty())
                if (auto* c = findChild<QWidget*>(campo))
                    c->setFocus();
            return;
        }
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    hide();
    // Only a successful settle hides the panel and emits Baixada.
    emit Baixada();
}

bool TPnlBaixar::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving the discount commits and redisplays it only when it was accepted; leaving an amount
    // field commits that form.
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == EdtDesconto) {
            if (DescontoLido())
                Atualizar();
        } else {
            for (TFormaValor f : {TFormaValor::Dinheiro, TFormaValor::C_Debito, TFormaValor::C_Credito,
                                  TFormaValor::Conta, TFormaValor::Parcelado})
                if (objeto == Campo(f))
                    SairDoCampo(f);
        }
    }
    // The event is always passed on, so the fields still get their own focus-out handling.
    return TPainelFlutuante::eventFilter(objeto, evento);
}
