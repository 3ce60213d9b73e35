/*
 * Runs the receivables or payables window: a search tab whose grid fills in batches, an entry tab
 * whose form becomes a TLancamentoConta, a parameters tab, and overlay panels for settling, detail
 * with reversal, and the cancellation reason. TContas, built for the account type, reads,
 * validates and writes; its refusals come back as TResultadoFinanceiro and are shown by Recusar.
 * Acao turns database errors into dialogs, so the window stays usable after one. Widget "Tag"
 * properties hold the state: PnlGravar has the Ordem being edited (0 when new), the unit and
 * client/supplier labels hold the chosen Ordem (-1 when none).
 */
#include "U_Contas.h"
#include "U_ContasInterno.h"

#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "finance/uCaixa.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The text an unfilled date field shows: spaces where the digits go, with the slashes in place.
const QString DataVazia = QStringLiteral("  /  /    ");

} // namespace

using namespace ContasTela;

// Gives an invalid QDate for an empty field and for text that does not parse, such as an
// impossible day, so callers must check isValid.
QDate DataDoCampo(const QLineEdit* campo)
{
    const QString t = campo->text();
    if (t.trimmed() == QStringLiteral("//") || t == DataVazia)
        return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

TF_Contas::TF_Contas(TContexto contexto, TTipoConta tipo, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FTipo(tipo), FContas(contexto.Conexao, contexto.Sessao, tipo)
{
    // The window destroys itself when closed; closeEvent emits Fechada first.
    setAttribute(Qt::WA_DeleteOnClose);
    const bool receber = tipo == TTipoConta::Receber;
    FVerbo = receber ? QStringLiteral("Receber") : QStringLiteral("Pagar");
    FCliFor = receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    setWindowTitle(receber ? QStringLiteral("Contas à Receber/Recebidas") : QStringLiteral("Contas à Pagar/Pagas"));
    setObjectName(receber ? QStringLiteral("TF_Contas_ReceberRecebidas") : QStringLiteral("TF_Contas_PagarPagas"));
    // Without a main window, ImprimirRecibo stays empty and Recibo only warns.
    if (TF_Principal* principal = contexto.Principal)
        ImprimirRecibo = [principal](int conta) {
            // The print hook is checked at print time, so a hook installed after this window
            // opened still works; without one, nothing happens.
            if (principal->ImprimirRelatorio)
                principal->ImprimirRelatorio(QStringLiteral("App_Quelvora_Relatorios"), QStringLiteral("Recibo de Baixa"),
                                             {{QStringLiteral("Ordem_Conta"), conta}});
        };

    auto* raiz = new QVBoxLayout(this);
    PgCtrlPrincipal = new QTabWidget(this);
    PgCtrlPrincipal->setObjectName(QStringLiteral("PgCtrlPrincipal"));
    raiz->addWidget(PgCtrlPrincipal);
    MontarPesquisa();
    MontarLancamento();
    MontarParametros();
    MontarPaineis();
    resize(1340, 700);
}

void TF_Contas::Iniciar()
{
    PnlBaixar->DtpData->setDate(QDate::currentDate());
    DefinirData(MEdtEmissao, QDate::currentDate());
    PgCtrlPrincipal->setCurrentWidget(TabPesquisa);
    // Combo loading runs inside Acao, so a database error shows a dialog and the rest of Iniciar
    // still runs.
    Acao([this] {
        CarregarCombos();
        CarregarParametros();
    });
    // Novo switches to the entry tab, hence the return to the search tab on the next line.
    Novo();
    PgCtrlPrincipal->setCurrentWidget(TabPesquisa);
}

// --- helpers ------------------------------------------------------------------------------

void TF_Contas::Acao(const std::function<void()>& passo)
{
    try {
        // Only TErroBanco is caught; TAbortoSilencioso and any other exception pass through.
        passo();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

void TF_Contas::Recusar(const TResultadoFinanceiro& r)
{
    Dialogos().Aviso(r.Mensagem);
    QString campo = r.Campo;
    // The rules may name the client or the supplier field, but this form has one shared field for
    // both, so either name is mapped to it.
    if (campo == u"EdtLancamentoCliente" || campo == u"EdtLancamentoFornecedor")
        campo = EdtLancamentoCliFor->objectName();
    // An empty Campo means the message alone, with focus left where it was.
    if (!campo.isEmpty())
        if (auto* c = findChild<QWidget*>(campo))
            c->setFocus();
}

void TF_Contas::Abas(bool habilitar) { PgCtrlPrincipal->setEnabled(habilitar); }

// -1 whenever the grid is empty, whatever the grid's own current row says.
int TF_Contas::LinhaAtual() const { return Grade->Linhas() > 0 ? Grade->LinhaAtual() : -1; }

QWidget* TF_Contas::AbrirSeletor(QWidget* seletor)
{
    // The picker becomes an application-modal window that deletes itself on close; FSeletor keeps
    // it so that closeEvent can close it with this window.
    seletor->setWindowFlag(Qt::Window);
    seletor->setAttribute(Qt::WA_DeleteOnClose);
    seletor->setWindowModality(Qt::ApplicationModal);
    seletor->show();
    FSeletor = seletor;
    return seletor;
}

void TF_Contas::AbrirCalendario(QLineEdit* campo)
{
    // Remembers which date field receives the day picked in the calendar.
    FCampoCalendario = campo;
    const QDate d = DataDoCampo(campo);
    // An empty or unreadable field opens the calendar on today.
    Calendario->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    Calendario->move(campo->mapToGlobal(QPoint(0, campo->height())));
    Calendario->show();
}

// --- search --------------------------------------------------------------------------------

void TF_Contas::Pesquisar()
{
    // Row actions and old rows are cleared before any check, so a refused or failed search never
    // leaves buttons acting on stale rows.
    for (QPushButton* b : {BtnAbrir, BtnBaixar, BtnDetalhar, PnlBtnCancelar})
        b->hide();
    Grade->Limpar();
    Somar();
    TFiltroContas f;
    f.Ordem_Filial = LblBuscarUnidade->property("Tag").toInt();
    // A unit Tag of zero or less means none was chosen.
    if (f.Ordem_Filial <= 0) {
        // Accounts belong to a unit: say which choice is missing rather than list none.
        Recusar(TResultadoFinanceiro::Recusa(QStringLiteral("Informe a unidade para pesquisar!"),
                                             BtnBuscarUnidade->objectName()));
        LinhaSelecionada();
        return;
    }
    f.Prevista = CkBoxPrevista->isChecked();
    // An empty combo reports -1, which is clamped to the first status.
    f.Status = TStatusConta(std::max(0, CBoxStatus->currentIndex()));
    f.Ordem_Cli_For = LblBuscarCliFor->property("Tag").toInt();
    f.Ordem_Caixa = EscolhaCombo(CBoxBuscarCaixa);
    f.TipoData = Tipo_Data_De(CBoxTipoData->currentText());
    // A date limit is set only when its box is ticked; otherwise it stays unset in the filter.
    if (CkBoxDataInicial->isChecked())
        f.De = DtpDataInicial->date();
    if (CkBoxDataFinal->isChecked())
        f.Ate = DtpDataFinal->date();
    try {
        QVariantMap p;
        const QString sql = FContas.Sql_Pesquisa(f, p);
        // A unit's accounts over the years run to tens of thousands: the first rows show
        // now, the rest arrive in the background and the count and sums follow (Completo).
        const int n = Grade->PreencherEmLotes(FContexto.Conexao, sql, p);
        if (Grade->Lendo()) {
            // For example, if the first batch brought 200 rows, the label reads "Total Registros:
            // 200+".
            LblTotalRegistros->setText(QStringLiteral("Total Registros: %1+").arg(n));
            LblSomas->setText(QStringLiteral("Somas dos listados · lendo os demais registros..."));
        }
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    // Runs after the fill so the buttons match the first row, or stay hidden when none arrived.
    LinhaSelecionada();
}

void TF_Contas::Somar()
{
    // campos and titulos are parallel lists: the loop bound of 5 must match both, and a field's
    // title sits at its field's index.
    const char* campos[] = {"Valor_Base", "Valor_Desconto", "Valor_Multa", "Valor_Juros", "Valor_Total"};
    const char* titulos[] = {"Valor Base", "Desconto", "Multa", "Juros", "Valor Final"};
    QStringList partes;
    for (int c = 0; c < 5; ++c) {
        // The grid's raw sum is turned into TMoeda so it is formatted as money.
        const TMoeda soma = TMoeda::DeBruto(Grade->Soma(QLatin1String(campos[c])));
        partes << QStringLiteral("%1: %2").arg(QString::fromUtf8(titulos[c]), soma.Formatar());
    }
    LblSomas->setText(QStringLiteral("Somas dos listados · ") + partes.join(QStringLiteral("   ·   ")));
}

void TF_Contas::LinhaSelecionada()
{
    BtnDetalhar->hide();
    BtnBaixar->hide();
    PnlBtnCancelar->setText(QStringLiteral("Cancelar"));
    PnlBtnCancelar->setToolTip(QString());
    PnlBtnCancelar->hide();
    const int linha = LinhaAtual();
    BtnAbrir->setVisible(linha >= 0);
    if (linha < 0)
        return;
    // A row counts as cancelled when it has a cancellation date or a reason, and as settled when
    // it has a payment date.
    const bool prevista = Grade->Texto(linha, QStringLiteral("Prevista")) == u"Sim";
    const bool cancelada = Grade->Valor(linha, QStringLiteral("Cancelada_Data")).toDateTime().isValid()
        || !Grade->Texto(linha, QStringLiteral("Cancelada_Motivo")).isEmpty();
    const bool baixada = Grade->Valor(linha, QStringLiteral("Data_Pagamento")).toDate().isValid();
    // Only an open account, one neither forecast, cancelled nor settled, can be settled or
    // cancelled.
    if (!prevista && !cancelada && !baixada) {
        BtnBaixar->show();
        PnlBtnCancelar->show();
    }
    // A settled account can only be detailed, not reopened for editing.
    if (baixada) {
        BtnAbrir->hide();
        BtnDetalhar->show();
    }
    // A cancelled row turns the button into the reversal, and its tooltip shows the reason given.
    if (cancelada) {
        PnlBtnCancelar->setText(QStringLiteral("Estornar Cancelar"));
        PnlBtnCancelar->setToolTip(Grade->Texto(linha, QStringLiteral("Cancelada_Motivo")));
        PnlBtnCancelar->show();
    }
}

void TF_Contas::CodigoCliForSaiu(bool pesquisa)
{
    QLineEdit* codigo = pesquisa ? EdtBuscarCliFor : EdtLancamentoCliFor;
    QLabel* nome = pesquisa ? LblBuscarCliFor : LblLancamentoCliFor;
    // An empty code and an unknown code both clear the name and set Tag to -1; a database error
    // leaves the label as it was.
    if (codigo->text().trimmed().isEmpty()) {
        nome->clear();
        nome->setProperty("Tag", -1);
        return;
    }
    try {
        const TItemCadastro item = FContas.Buscar_Por_Codigo(codigo->text());
        nome->setText(item.Ordem > 0 ? item.Nome : QString());
        nome->setProperty("Tag", item.Ordem > 0 ? item.Ordem : -1);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

// --- entry ---------------------------------------------------------------------------------

void TF_Contas::Novo()
{
    const QString padrao = FContexto.Sessao.FOrdem_Caixa;
    // The register choice is cleared only when the session has no default register; otherwise the
    // current choice stays.
    if (padrao.isEmpty() || padrao == u"-1")
        SelecionarCombo(CBoxLancamentoCaixa, -1);
    CkBoxLancamentoPrevista->setChecked(false);
    PnlGravar->setText(QStringLiteral("Gravar"));
    // Tag 0 marks a new account for Coletar and Gravar.
    PnlGravar->setProperty("Tag", 0);
    EdtLancamentoCliFor->clear();
    LblLancamentoCliFor->clear();
    LblLancamentoCliFor->setProperty("Tag", -1);
    for (QLineEdit* e : {EdtLancamentoValor, EdtLancamentoDescricao, EdtNota, EdtLancamentoDesconto, EdtLancamentoMulta,
                         EdtLancamentoJuros})
        e->clear();
    SelecionarCombo(CBoxCategoria, -1);
    GrBoxParcelas->setEnabled(true);
    GrBoxPolitica->show();
    EdtParcelaTotal->setText(QStringLiteral("1"));
    EdtParcelaNumero->setText(QStringLiteral("1"));
    // Discount, fine and interest stay locked until a value is typed (see ValorAlterado).
    GrBoxValores->setEnabled(false);
    LblTotal->setText(QStringLiteral("0,00"));
    LblDataGravado->clear();
    LblDataPagamento->clear();
    for (QLineEdit* e : {MEdtVencimento, MEdtAgendamento, MEdtCompetencia})
        e->clear();
    DefinirData(MEdtEmissao, QDate::currentDate());
    PgCtrlPrincipal->setCurrentWidget(TabLancamento);
    EdtLancamentoCliFor->setFocus();
}

void TF_Contas::ValorAlterado()
{
    // Payables only clear them when the value itself changes (see MontarLancamento).
    for (QLineEdit* e : {EdtLancamentoDesconto, EdtLancamentoMulta, EdtLancamentoJuros})
        e->clear();
    LblTotal->setText(EdtLancamentoValor->text());
    // The group opens as soon as the value field has any non-blank text.
    GrBoxValores->setEnabled(!EdtLancamentoValor->text().trimmed().isEmpty());
}

void TF_Contas::Calcular()
{
    // An empty or unreadable amount counts as zero, so the total can always be shown.
    auto ler = [](const QLineEdit* e) { return Ler_Valor(e->text()).value_or(TMoeda()); };
    LblTotal->setText(Dinheiro(Valor_Final(ler(EdtLancamentoValor), ler(EdtLancamentoDesconto), ler(EdtLancamentoMulta),
                                           ler(EdtLancamentoJuros))));
}

TLancamentoConta TF_Contas::Coletar() const
{
    TLancamentoConta l;
    // 0 here means insert; a positive Ordem means update that account.
    l.Ordem = PnlGravar->property("Tag").toInt();
    l.Ordem_Filial = LblLancamentoUnidade->property("Tag").toInt();
    l.Ordem_Caixa = EscolhaCombo(CBoxLancamentoCaixa);
    l.Ordem_Cli_For = LblLancamentoCliFor->property("Tag").toInt();
    l.Ordem_Categoria = EscolhaCombo(CBoxCategoria);
    l.Descricao = EdtLancamentoDescricao->text();
    l.Nota = EdtNota->text();
    // Amounts go as typed text; TContas parses and validates them.
    l.Valor = EdtLancamentoValor->text();
    l.Desconto = EdtLancamentoDesconto->text();
    l.Multa = EdtLancamentoMulta->text();
    l.Juros = EdtLancamentoJuros->text();
    l.Parcela_Total = EdtParcelaTotal->text();
    l.Emissao = DataDoCampo(MEdtEmissao);
    l.Competencia = DataDoCampo(MEdtCompetencia);
    l.Agendamento = DataDoCampo(MEdtAgendamento);
    l.Prevista = CkBoxLancamentoPrevista->isChecked();
    l.Parcelas.Vencimento = DataDoCampo(MEdtVencimento);
    // Text that is not a number gives 0, which MostrarVencimentos refuses.
    l.Parcelas.Total = EdtParcelaTotal->text().toInt();
    l.Parcelas.CadaIntervalo = RbIntervalo->isChecked();
    l.Parcelas.Intervalo = EdtIntervalo->text();
    return l;
}

bool TF_Contas::MostrarVencimentos()
{
    TParcelamento p = Coletar().Parcelas;
    // Refuses before any date is computed and focuses the instalment count.
    if (EdtParcelaTotal->text().trimmed().isEmpty() || p.Total < 1) {
        Recusar(TResultadoFinanceiro::Recusa(QStringLiteral("Parcela não informada!"), QStringLiteral("EdtParcelaTotal")));
        return false;
    }
    const TVencimentos v = Calcular_Vencimentos(p);
    if (!v.Resultado) {
        Recusar(v.Resultado);
        return false;
    }
    ListBoxVencimentos->clear();
    for (int i = 0; i < v.Datas.size(); ++i)
        ListBoxVencimentos->addItem(QStringLiteral("%1 - %2").arg(i + 1).arg(v.Datas[i].toString(QStringLiteral("dd/MM/yyyy"))));
    PnlVencimentos->show();
    PnlVencimentos->raise();
    // True only when at least one due date was produced.
    return !v.Datas.isEmpty();
}

void TF_Contas::Gravar()
{
    Acao([this] {
        const TLancamentoConta l = Coletar();
        const TGravacaoConta g = FContas.Gravar(l);
        if (!g.Resultado) {
            Recusar(g.Resultado);
            return;
        }
        // Only the first save of a new account reloads the form; an update keeps the fields as
        // typed.
        if (l.Ordem <= 0) {
            // The form now shows the account "Alterar" will change (the last instalment)
            // as it was stored, suffix and due date included: never the typed series
            // written over one instalment.
            MostrarConta(FContas.Ler_Conta(g.Ordem));
            GrBoxParcelas->setEnabled(false);
            PnlGravar->setText(QStringLiteral("Alterar"));
            PnlGravar->setProperty("Tag", g.Ordem);
            // The instalment field now shows how many instalments were stored.
            EdtParcelaNumero->setText(QString::number(g.Parcelas));
        }
        // Answering no keeps the saved account on screen for further changes.
        if (Dialogos().Pergunta(QStringLiteral("Limpar Tela?"), QStringLiteral("Atenção!")))
            Novo();
    });
}

void TF_Contas::Abrir()
{
    const int linha = LinhaAtual();
    // A hidden "Abrir" means a settled row (see LinhaSelecionada), so no path can open it for
    // editing.
    if (linha < 0 || BtnAbrir->isHidden())
        return;
    Acao([this, linha] {
        const TConta c = FContas.Ler_Conta(Grade->OrdemDaLinha(linha));
        // An account that no longer exists is read back with no Ordem and is ignored.
        if (c.Ordem <= 0)
            return;
        MostrarConta(c);
        PgCtrlPrincipal->setCurrentWidget(TabLancamento);
    });
}

void TF_Contas::MostrarConta(const TConta& c)
{
    PnlGravar->setText(QStringLiteral("Alterar"));
    PnlGravar->setProperty("Tag", c.Ordem);
    LblLancamentoUnidade->setText(c.Unidade);
    LblLancamentoUnidade->setProperty("Tag", c.Ordem_Filial);
    SelecionarCombo(CBoxLancamentoCaixa, c.Ordem_Caixa);
    EdtLancamentoCliFor->setText(QString::number(c.Codigo_Cli_For));
    LblLancamentoCliFor->setText(c.Nome_Cli_For);
    LblLancamentoCliFor->setProperty("Tag", c.Ordem_Cli_For);
    EdtLancamentoDescricao->setText(c.Descricao);
    EdtNota->setText(c.Nota);
    SelecionarCombo(CBoxCategoria, c.Ordem_Categoria);
    EdtLancamentoValor->setText(Dinheiro(c.Valor_Base));
    // Only receivables show the stored instalment numbers and lock that group; for payables the
    // group keeps its current state.
    if (FTipo == TTipoConta::Receber) {
        EdtParcelaTotal->setText(QString::number(c.Parcela_Total));
        EdtParcelaNumero->setText(QString::number(c.Parcela_Numero));
        GrBoxParcelas->setEnabled(false);
        GrBoxPolitica->hide();
    }
    LblDataGravado->setText(c.Gravado.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    DefinirData(MEdtEmissao, c.Emissao);
    DefinirData(MEdtCompetencia, c.Competencia);
    DefinirData(MEdtVencimento, c.Vencimento);
    DefinirData(MEdtAgendamento, c.Agendamento);
    LblDataPagamento->setText(c.Pagamento.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    EdtLancamentoDesconto->setText(Dinheiro(c.Desconto));
    EdtLancamentoMulta->setText(Dinheiro(c.Multa));
    EdtLancamentoJuros->setText(Dinheiro(c.Juros));
    CkBoxLancamentoPrevista->setChecked(c.Prevista);
    GrBoxValores->setEnabled(true);
    // Recomputes the total from the amounts just filled in.
    Calcular();
}

// --- settle, detail, cancel -----------------------------------------------------------------

void TF_Contas::Baixar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    Acao([this, linha] {
        const TConta c = FContas.Ler_Conta(Grade->OrdemDaLinha(linha));
        if (c.Ordem <= 0)
            return;
        // The tabs stay disabled while the settle panel is open; whatever closes the panel must
        // turn them back on.
        Abas(false);
        PnlBaixar->Iniciar(c);
    });
}

void TF_Contas::Detalhar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    Acao([this, linha] {
        const TConta c = FContas.Ler_Conta(Grade->OrdemDaLinha(linha));
        // Keeps the account's Ordem for Estornar, which reads it from this Tag.
        PnlDetalhar->setProperty("Tag", c.Ordem);
        const QString linhaHtml = QStringLiteral("<tr><td>%1</td><td align='right'><b>%2</b></td></tr>");
        QString html = QStringLiteral("<table cellspacing='4'>");
        // Free text is escaped before it goes into the HTML; amounts and dates are formatted here
        // and need no escaping.
        html += linhaHtml.arg(QStringLiteral("Caixa"), c.Nome_Caixa.toHtmlEscaped());
        html += linhaHtml.arg(QStringLiteral("Data"), c.Pagamento.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        html += linhaHtml.arg(QStringLiteral("Dinheiro"), Dinheiro(c.Dinheiro));
        html += linhaHtml.arg(QStringLiteral("Cartão Débito"), Dinheiro(c.Debito));
        html += linhaHtml.arg(QStringLiteral("Cartão Crédito"), Dinheiro(c.Credito));
        html += linhaHtml.arg(QStringLiteral("Conta"), c.Conta_Nome.toHtmlEscaped());
        html += linhaHtml.arg(QStringLiteral("Tipo"), c.Tipo_Transf.toHtmlEscaped());
        html += linhaHtml.arg(QStringLiteral("Valor em conta"), Dinheiro(c.Conta));
        html += linhaHtml.arg(QStringLiteral("Parcelado"), Dinheiro(c.Parcelado));
        html += linhaHtml.arg(QStringLiteral("Vencimento"), c.Parcelado_Vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        LblDetalhe->setText(html + QStringLiteral("</table>"));
        Abas(false);
        PnlDetalhar->show();
        PnlDetalhar->raise();
    });
}

void TF_Contas::Estornar()
{
    Acao([this] {
        TResultadoFinanceiro r;
        // A warning appears only when the reversal did not happen and TContas gave a refusal.
        if (!FContas.Estornar(PnlDetalhar->property("Tag").toInt(), &r) && !r)
            Dialogos().Aviso(r.Mensagem);
    });
    // The panel closes, the search reruns and the tabs come back even after a database error,
    // since Acao has already shown it.
    PnlDetalhar->hide();
    Pesquisar();
    Abas(true);
}

void TF_Contas::Recibo(int ordemConta)
{
    if (ordemConta <= 0)
        return;
    if (!ImprimirRecibo) {
        Dialogos().Aviso(QStringLiteral("Impressão não disponível nesta versão."));
        return;
    }
    ImprimirRecibo(ordemConta);
}

void TF_Contas::Cancelar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    // The Ordem is stored before branching because both ConfirmarMotivo and Restaurar read it from
    // this Tag.
    PnlBtnCancelar->setProperty("Tag", Grade->OrdemDaLinha(linha));
    // The caption set by LinhaSelecionada decides: "Cancelar" asks for a reason, while "Estornar
    // Cancelar" restores straight away.
    if (PnlBtnCancelar->text() == u"Cancelar") {
        Abas(false);
        MmMotivo->clear();
        PnlMotivo->show();
        PnlMotivo->raise();
        MmMotivo->setFocus();
        return;
    }
    Acao([this] {
        if (FContas.Restaurar(PnlBtnCancelar->property("Tag").toInt()))
            Pesquisar();
    });
}

void TF_Contas::ConfirmarMotivo()
{
    Acao([this] {
        TResultadoFinanceiro r;
        const bool feito = FContas.Cancelar(PnlBtnCancelar->property("Tag").toInt(), MmMotivo->toPlainText(), &r);
        // A refusal that names a field keeps the reason panel open so the text can be corrected.
        if (!r) {
            Recusar(r);
            if (r.Campo.isEmpty()) {   // the account changed meanwhile: show it as it is
                PnlMotivo->hide();
                Pesquisar();
                Abas(true);
            }
            return;
        }
        // When nothing was done and nothing was refused, the panel stays open.
        if (!feito)
            return;
        PnlMotivo->hide();
        Pesquisar();
        Abas(true);
    });
}

void TF_Contas::SalvarParametros()
{
    Acao([this] {
        TParametrosContas p;
        p.Unidade_Logada_Padrao = CkBoxUnidadeLogada->isChecked();
        p.Ordem_Conta_Padrao = EscolhaCombo(CBoxContaPadrao);
        p.Tipo_Transf_Conta_Padrao = CBoxTipoPadrao->currentText();
        FContas.Salvar_Parametros(p);
    });
}

// --- events ----------------------------------------------------------------------------------

bool TF_Contas::eventFilter(QObject* objeto, QEvent* evento)
{
    // F11 or Down in either client/supplier code field opens the picker, and the key is consumed.
    if (evento->type() == QEvent::KeyPress && (objeto == EdtBuscarCliFor || objeto == EdtLancamentoCliFor)) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F11 || tecla == Qt::Key_Down) {
            BuscarCliFor(objeto == EdtBuscarCliFor);
            return true;
        }
    }
    // A double-click on any of the four date fields opens the calendar under that field.
    if (evento->type() == QEvent::MouseButtonDblClick)
        for (QLineEdit* e : {MEdtEmissao, MEdtVencimento, MEdtCompetencia, MEdtAgendamento})
            if (objeto == e) {
                AbrirCalendario(e);
                return true;
            }
    return QWidget::eventFilter(objeto, evento);
}

void TF_Contas::closeEvent(QCloseEvent* e)
{
    // Closes any open picker with this window, so an application-modal picker does not outlive it.
    if (FSeletor)
        FSeletor->close();
    // Fechada is emitted before the base close, and the window is then deleted by
    // WA_DeleteOnClose.
    emit Fechada();
    QWidget::closeEvent(e);
}
