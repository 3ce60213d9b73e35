/*
 * Runs the consultation desk: the left side shows the consultation lists loaded through FFila into
 * FLinhas and drawn by PreencherGrade, and the right side shows the selected consultation's
 * header, the complaint and conduct editors and the prescription pages. Selecionar fills the right
 * side from a row; Iniciar puts the consultation in progress and locks the lists; Finalizar or
 * Cancelar end it after saving pending text and prescription. FEmAndamento is the shared state
 * that blocks new selections and decides what closing the window does. FPesos, set by the layout
 * methods, decides which lists are visible and which ones Atualizar reloads.
 */
#include "U_Consulta.h"

#include "app/uLogAcesso.h"
#include "app/u_Principal.h"
#include "U_ConsultaPrescricao.h"
#include "U_Consulta_Dentista.h"
#include "U_FormatacaoTexto.h"
#include "U_Historico.h"
#include "scanning/uDigitalizacao.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogos.h"
#include "uIdade.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Editor backgrounds: white while a consultation is in progress, grey otherwise (see
// EditoresEditaveis).
const QString Branco = QStringLiteral("QTextEdit { background: white; }");
const QString Cinza = QStringLiteral("QTextEdit { background: #F5F5F5; }");
// Teal marks the Normal and Finalizado types, Marrom the Prioridade type (Selecionar).
const QColor Teal(0x00, 0x80, 0x80);
const QColor Marrom(0x80, 0x00, 0x00);

void Colorir(QLabel* l, const QString& texto, const QColor& cor)
{
    l->setText(texto);
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cor.name()));
}

} // namespace

TF_Consulta::TF_Consulta(TContexto contexto, QWidget* parent)
    : QMainWindow(parent), FContexto(contexto), FFila(contexto.Conexao)
{
    setObjectName(QStringLiteral("TF_Consulta"));
    setWindowTitle(QStringLiteral("Consultas"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* centro = new QWidget(this);
    auto* raiz = new QHBoxLayout(centro);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* esquerda = new QWidget(centro);
    // Wide enough for the patient's name beside the yes/no columns at 1366 px.
    esquerda->setMinimumWidth(610);
    esquerda->setMaximumWidth(640);
    auto* layoutEsquerda = new QVBoxLayout(esquerda);
    layoutEsquerda->setContentsMargins(0, 0, 0, 0);
    MontarEsquerda(esquerda, layoutEsquerda);
    raiz->addWidget(esquerda);
    raiz->addWidget(MontarDireita(centro), 1);
    setCentralWidget(centro);
    MontarMenu();

    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("StatusBar1"));
    // Three status panels; only the last one stretches. Status and Painel index into FPaineis.
    for (int i = 0; i < 3; ++i) {
        auto* p = new QLabel(barra);
        p->setObjectName(QStringLiteral("StatusBar1_Painel%1").arg(i));
        p->setMinimumWidth(250);
        barra->addWidget(p, i == 2 ? 1 : 0);
        FPaineis << p;
    }

    // F5 reloads every list whose weight is above zero.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TF_Consulta::Atualizar);

    // Opening: read the obligations, load every list once, then the queue layout.
    LblAtualizando->setText(QStringLiteral("Atualizando..."));
    Prescricao->Limpar();
    AcRecortar->setEnabled(false);
    AcCopiar->setEnabled(false);
    AcColar->setEnabled(false);
    // The obligations are read once when the window opens and used by every Finalizar after that.
    FObrigacoes = FFila.Obrigacoes();
    LerDia();
    // Every list is loaded here, so LayoutFila can pass no list to reload.
    for (int i = 0; i < NListas; ++i)
        Carregar(i);
    LayoutFila();
    // With true, the consultation header stays hidden until a row is chosen.
    LimparSelecao(true);
    LblAtualizando->clear();
    // Maximised; the geometry too, for desktops without a window manager to do it.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

TF_Consulta::~TF_Consulta() = default;

void TF_Consulta::Erro(const QString& mensagem)
{
    Dialogos().Erro(QStringLiteral("Erro: ") + mensagem);
}

void TF_Consulta::Status(int painel, const QString& texto)
{
    // Indexes outside the panels are ignored.
    if (painel >= 0 && painel < FPaineis.size())
        FPaineis[painel]->setText(texto);
}

QString TF_Consulta::Painel(int i) const
{
    return i >= 0 && i < FPaineis.size() ? FPaineis[i]->text() : QString();
}

void TF_Consulta::LerDia()
{
    try {
        // DataServidor, when set, replaces the database query. After a database error FHoje keeps
        // its previous value; only an invalid date falls back to the local clock.
        FHoje = DataServidor ? DataServidor() : FFila.Hoje();
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
    }
    if (!FHoje.isValid())
        FHoje = QDate::currentDate();
}

void TF_Consulta::Carregar(int lista)
{
    try {
        // The int is cast to TListaConsulta, so list indexes match that enumeration's order.
        FLinhas[lista] = FFila.Carregar(static_cast<TListaConsulta>(lista), FContexto.Sessao.OrdemUsuario(), FHoje);
    } catch (const TErroBanco& e) {
        // On error the list is emptied, and the grid is redrawn in either case, so stale rows
        // never remain.
        FLinhas[lista].clear();
        Erro(e.Mensagem());
    }
    PreencherGrade(lista);
}

void TF_Consulta::PreencherGrade(int lista)
{
    QTableWidget* g = DBGrid[lista];
    const QList<TLinhaConsulta>& linhas = FLinhas[lista];
    g->clearContents();
    g->setRowCount(int(linhas.size()));
    // The pre-consultation list is left uncoloured.
    const bool pintar = lista != LPreConsulta;
    const QColor impar(0xF4, 0xF5, 0xFB);
    const QColor cinza(0xA0, 0xA0, 0xA0);
    const QColor cores[] = {QColor(0xB0, 0xB0, 0x00), QColor(0xFF, 0x37, 0x37), QColor(0xE8, 0x00, 0x74)};
    for (int r = 0; r < linhas.size(); ++r) {
        const TLinhaConsulta& l = linhas.at(r);
        // Columns: position (blank when null), patient, Retorno, Cortesia, Procedimento, then
        // Prioridade and the scheduled date for the realized and pre-consultation lists, or
        // PreConsulta for the others.
        QStringList valores{l.Posicao.isNull() ? QString() : QString::number(l.Posicao.toInt()), l.Paciente, l.Retorno,
                            l.Cortesia, l.Procedimento};
        if (lista == LRealizadas || lista == LPreConsulta)
            valores << l.Prioridade << (l.Data_Agendado.isValid() ? l.Data_Agendado.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        else
            valores << l.PreConsulta;
        for (int c = 0; c < valores.size(); ++c) {
            auto* item = new QTableWidgetItem(valores.at(c));
            if (c == 1)
                item->setToolTip(valores.at(c));
            if (pintar) {
                item->setForeground(Qt::black);
                if (r % 2 == 1)
                    item->setBackground(impar);
                // Columns 2 to 4 get white text on their own colour when "Sim", grey otherwise:
                // Cortesia "Sim" in column 3 takes cores[1].
                if (c >= 2 && c <= 4) {
                    item->setForeground(Qt::white);
                    item->setBackground(valores.at(c) == u"Sim" ? cores[c - 2] : cinza);
                }
                // In the realized list column 6 is the scheduled date, painted purple.
                if (lista == LRealizadas && c == 6) {
                    item->setForeground(Qt::white);
                    item->setBackground(QColor(0x80, 0x00, 0xFF));
                }
            }
            g->setItem(r, c, item);
        }
    }
}

void TF_Consulta::Atualizar()
{
    LblAtualizando->setText(QStringLiteral("Atualizando..."));
    // repaint draws the label now, before the synchronous loads block the event loop.
    LblAtualizando->repaint();
    LerDia();
    for (int i = 0; i < NListas; ++i)
        if (FPesos[i] > 0)
            Carregar(i);
    LblAtualizando->clear();
}

void TF_Consulta::AplicarPesos(int normal, int prioridade, int realizadas, int pendentes)
{
    // Weights follow list order; a weight of 0 hides that panel and stops Atualizar reloading it.
    const int pesos[] = {normal, prioridade, realizadas, pendentes};
    for (int i = 0; i < NListas; ++i) {
        FPesos[i] = pesos[i];
        PnlLista[i]->setVisible(pesos[i] > 0);
        // Stretch is proportional: the queue layout's 30/20/50 gives the normal list 30% of the
        // height.
        FLayoutListas->setStretch(i, pesos[i]);
    }
}

// A queue layout: the lists it shows are reloaded first, then the weights and the layout
// buttons that lead away from it.
void TF_Consulta::MostrarLayout(const QList<int>& recarregar, const QList<int>& pesos, bool realizadasExpandidas,
                                bool preConsultasVisivel)
{
    // The date is re-read only when something will be reloaded; pesos must hold four entries.
    if (!recarregar.isEmpty()) {
        LblAtualizando->setText(QStringLiteral("Atualizando..."));
        LerDia();
    }
    for (int lista : recarregar)
        Carregar(lista);
    AplicarPesos(pesos[0], pesos[1], pesos[2], pesos[3]);
    ImgExibirConsultasRealizadas->setVisible(!realizadasExpandidas);
    ImgOcultarConsultasRealizadas->setVisible(realizadasExpandidas);
    ImgExibirPreConsultas->setVisible(preConsultasVisivel);
    if (!recarregar.isEmpty())
        LblAtualizando->clear();
}

// The queue layout reloads nothing; the restored layout reloads the three queue lists.
void TF_Consulta::LayoutFila() { MostrarLayout({}, {30, 20, 50, 0}, false, true); }
void TF_Consulta::LayoutRealizadas() { MostrarLayout({LRealizadas}, {0, 0, 100, 0}, true, false); }
void TF_Consulta::LayoutPreConsultas() { MostrarLayout({LPreConsulta}, {0, 0, 0, 100}, false, false); }
void TF_Consulta::LayoutRestaurado() { MostrarLayout({LNormal, LPrioridade, LRealizadas}, {70, 30, 50, 0}, false, true); }

void TF_Consulta::ListasHabilitadas(bool sim)
{
    for (int i = 0; i < NListas; ++i) {
        DBGrid[i]->setEnabled(sim);
        // Disabled lists get the button background so it is visible that no row can be chosen.
        DBGrid[i]->setStyleSheet(sim ? QStringLiteral("QTableWidget::item:selected { background: #DCDFF1; color: blue; }")
                                     : QStringLiteral("QTableWidget { background: palette(button); }"));
    }
}

// --- selection ---------------------------------------------------------------------

void TF_Consulta::EditoresEditaveis(bool sim, bool fundoBranco)
{
    for (QTextEdit* ed : {RichQueixasExame, RichConduta}) {
        ed->setReadOnly(!sim);
        ed->setStyleSheet(fundoBranco ? Branco : Cinza);
    }
}

// Resets the consultation, patient and pre-consultation keys to -1, leaves the in-progress state,
// restores the start button's text and re-enables the lists.
void TF_Consulta::LimparSelecao(bool ocultarCabecalho)
{
    Prescricao->Limpar();
    FConsulta = FPaciente = FPreConsulta = -1;
    FTipo.clear();
    FRetorno.clear();
    FEmAndamento = false;
    PnlTopConsulta->setVisible(!ocultarCabecalho);
    MmObservacao->hide();
    PnlDadosPaciente->hide();
    LblObservacao->hide();
    LblVizualizarPreConsulta->hide();
    ImgExibirHistorico->hide();
    ImgExibirDigitalizacoes->hide();
    for (QLabel* l : {LblSexo, LblDataNascimento, LblIdade, LblPacienteSelecionados, LblPacienteCodigo, LblConvenio,
                      LblTipo, LblRetorno, LblObservacaoCadastro})
        l->clear();
    RichQueixasExame->clear();
    RichConduta->clear();
    EditoresEditaveis(false, false);
    ImgGravaQueixarConsulta->hide();
    ImgGravaConduta->hide();
    ImgCancelar->hide();
    ImgIniciarConsulta->hide();
    ImgChamarPaciente->hide();
    ImgIniciarConsulta->setText(TextoIniciar);
    ImgIniciarConsulta->setToolTip(TextoIniciar);
    PgCtrlPrescricao->hide();
    ListasHabilitadas(true);
}

void TF_Consulta::Selecionar(int lista, int linha)
{
    // Ignored while a consultation is in progress, since the lists are meant to be locked then.
    if (FEmAndamento || linha < 0 || linha >= FLinhas[lista].size())
        return;
    // A late prescription being written for the consultation shown is saved first.
    if (!Prescricao->GuardarPendente())
        return;
    const TLinhaConsulta l = FLinhas[lista].at(linha);
    const bool feita = lista == LRealizadas;
    PnlTopConsulta->show();
    PgCtrlPrescricao->setCurrentIndex(0);
    PgCtrlPrescricao->hide();
    Prescricao->Limpar();
    RichQueixasExame->clear();
    RichConduta->clear();
    ImgGravaQueixarConsulta->hide();
    ImgGravaConduta->hide();
    // Realized consultations open with editable text, the others read-only until Iniciar.
    EditoresEditaveis(feita, false);
    FModoNovaReceita = feita ? 1 : 0;
    PnlDadosPaciente->hide();
    MmObservacao->hide();

    FConsulta = l.Ordem;
    FPaciente = l.Ordem_Paciente;
    ImgChamarPaciente->setVisible(!feita);
    ImgIniciarConsulta->setVisible(!feita);
    LblConvenio->setText(l.Convenio);
    LblPacienteSelecionados->setText(l.Paciente);
    LblPacienteCodigo->clear();
    // Every value is HTML-escaped because the label renders rich text.
    LblDados->setText(QStringLiteral("<b>Responsável:</b> %1<br><b>Parêntesco:</b> %2<br><b>Logradouro:</b> %3, %4<br>"
                                     "<b>Cep:</b> %5<br><b>Bairro:</b> %6<br><b>Cidade:</b> %7<br><b>UF:</b> %8")
                          .arg(l.Responsavel.toHtmlEscaped(), l.Parentesco.toHtmlEscaped(), l.Endereco.toHtmlEscaped(),
                               l.Numero.toHtmlEscaped(), l.Cep.toHtmlEscaped(), l.Bairro.toHtmlEscaped(),
                               l.Cidade.toHtmlEscaped(), l.Estado.toHtmlEscaped()));
    // The prescription pages appear only for a consultation that has a start time or is finished.
    if (!l.Hora_Inicio.isEmpty() || feita)
        PgCtrlPrescricao->show();
    if (!l.Queixas_Paciente.isEmpty())
        TRtf::Ler(l.Queixas_Paciente, RichQueixasExame->document());
    if (!l.Conduta_Medica.isEmpty())
        TRtf::Ler(l.Conduta_Medica, RichConduta->document());

    // Realized list gives Finalizado; the priority list, or a pre-consultation row marked "Sim",
    // gives Prioridade; anything else is Normal.
    if (feita)
        FTipo = QStringLiteral("Finalizado");
    else if (lista == LPrioridade || (lista == LPreConsulta && l.Prioridade == u"Sim"))
        FTipo = QStringLiteral("Prioridade");
    else
        FTipo = QStringLiteral("Normal");
    Colorir(LblTipo, FTipo, FTipo == u"Prioridade" ? Marrom : Teal);
    FRetorno = l.Retorno;
    Colorir(LblRetorno, l.Retorno, l.Retorno == u"Sim" ? QColor(0xB0, 0xB0, 0x00) : QColor(0x80, 0x00, 0xFF));
    FPreConsulta = l.Ordem_PreConsulta;
    LblVizualizarPreConsulta->setVisible(FPreConsulta != -1);
    MmObservacao->setPlainText(l.Observacao);
    LblObservacao->setVisible(!l.Observacao.isEmpty());

    // The day is re-read so the age and the history check use the current date.
    LerDia();
    try {
        const TDadosPaciente d = FFila.DadosPaciente(FPaciente);
        LblSexo->setText(d.Sexo);
        LblDataNascimento->setText(d.Data_Nascimento.isValid() ? d.Data_Nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        LblIdade->setText(TextoIdade(d.Data_Nascimento, FHoje));
        LblObservacaoCadastro->setText(d.Observacao);
        ImgExibirHistorico->setVisible(FFila.TemHistorico(FPaciente, FHoje));
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
    }
    try {
        ImgExibirDigitalizacoes->setVisible(TDigitalizacoes(FContexto.Conexao, FContexto.Sessao).Contar(FPaciente) > 0);
    } catch (const TErroBanco&) {
        // Without the image database there is simply nothing to show.
        ImgExibirDigitalizacoes->hide();
    }
    // Not in progress here; a finished consultation also loads its saved prescription.
    Prescricao->Configurar(FConsulta, false, feita);
    if (feita)
        Prescricao->Carregar();
    if (FContexto.Log)
        FContexto.Log->Registrar(FPaciente, TLogAcesso::Abrir, QStringLiteral("Consulta"), FConsulta);
}

void TF_Consulta::AbrirOdontograma()
{
    // Created on first use, shown without blocking; closing it discards the marks not
    // saved. It belongs to one consultation: another one gets a window of its own.
    if (FOdontograma && FOdontograma->Consulta() != FConsulta) {
        FOdontograma->close();
        FOdontograma.clear();
    }
    if (!FOdontograma) {
        FOdontograma = new TF_Consulta_Dentista(this);
        FOdontograma->setAttribute(Qt::WA_DeleteOnClose);
        // Without a selected consultation the window opens unlinked.
        if (FConsulta >= 0) {
            // Shown as "code - name", or just the name when there is no code.
            const QString paciente = LblPacienteCodigo->text().isEmpty()
                                         ? LblPacienteSelecionados->text()
                                         : LblPacienteCodigo->text() + QStringLiteral(" - ") + LblPacienteSelecionados->text();
            FOdontograma->Vincular(FContexto, FConsulta, paciente);
        }
    }
    FOdontograma->show();
    FOdontograma->raise();
}

void TF_Consulta::ExibirHistorico(int modo)
{
    if (FPaciente < 0)
        return;
    const QString cliente = LblPacienteCodigo->text().isEmpty()
                                ? LblPacienteSelecionados->text()
                                : LblPacienteCodigo->text() + QStringLiteral(" - ") + LblPacienteSelecionados->text();
    // A replacement callback, when set, takes over; otherwise the history opens as a modal dialog.
    if (AbrirHistorico) {
        AbrirHistorico(FPaciente, modo, cliente);
        return;
    }
    TF_Historico historico(FContexto, FPaciente, modo, cliente, this);
    historico.AbrirPreConsulta = AbrirPreConsulta;
    historico.exec();
}

void TF_Consulta::MostrarDadosPaciente()
{
    if (FPaciente < 0 || LblPacienteSelecionados->text().isEmpty())
        return;
    QWidget* area = PnlDadosPaciente->parentWidget();
    // Placed over the right side, at most 460 wide: an area 400 wide gives a panel of 360.
    PnlDadosPaciente->setGeometry(20, 50, qMin(460, area->width() - 40), 170);
    PnlDadosPaciente->show();
    PnlDadosPaciente->raise();
}

void TF_Consulta::VisualizarPreConsulta()
{
    // Needs a consultation, a linked pre-consultation and a handler for opening it.
    if (FConsulta < 0 || FPreConsulta == -1 || !AbrirPreConsulta)
        return;
    AbrirPreConsulta(FConsulta, FPreConsulta);
}

void TF_Consulta::ChamarPaciente()
{
    if (FPaciente < 0)
        return;
    try {
        // The status message only appears when the call reports it was sent.
        if (FFila.Chamar(FContexto.Sessao.OrdemUsuario(), FPaciente))
            Status(0, QStringLiteral("Chamado enviado para os atendentes!"));
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
    }
}

// --- start, finish, cancel ---------------------------------------------------------

void TF_Consulta::IniciarOuFinalizar()
{
    // One button both starts and finishes, following FEmAndamento.
    if (FEmAndamento)
        Finalizar();
    else
        Iniciar();
}

bool TF_Consulta::Iniciar()
{
    // A finished consultation cannot be started again.
    if (FConsulta < 0 || FEmAndamento || FTipo == u"Finalizado")
        return false;
    PgCtrlPrescricao->setCurrentIndex(0);
    // Editors are opened before the database call and closed again if it refuses or fails.
    EditoresEditaveis(true, true);
    try {
        if (!FFila.Iniciar(FConsulta).Feito) {
            EditoresEditaveis(false, false);
            return false;
        }
    } catch (const TErroBanco& e) {
        EditoresEditaveis(false, false);
        Erro(e.Mensagem());
        return false;
    }
    FEmAndamento = true;
    Prescricao->Configurar(FConsulta, true, false);
    ImgChamarPaciente->hide();
    PgCtrlPrescricao->show();
    ImgCancelar->show();
    ImgIniciarConsulta->setText(TextoFinalizar);
    ImgIniciarConsulta->setToolTip(TextoFinalizar);
    // Locking the lists keeps another row from being selected while this one is open.
    ListasHabilitadas(false);
    if (PgCtrlPrescricao->currentWidget() == FFicha)
        RichQueixasExame->setFocus();
    return true;
}

bool TF_Consulta::GravarTexto(bool conduta)
{
    // The save button's visibility is the unsaved-text flag read by Finalizar, Cancelar and
    // eventFilter; it is hidden only after a successful write.
    QToolButton* botao = conduta ? ImgGravaConduta : ImgGravaQueixarConsulta;
    if (FConsulta < 0)
        return false;
    QTextEdit* ed = conduta ? RichConduta : RichQueixasExame;
    try {
        if (!FFila.GravarTexto(FConsulta, conduta, TRtf::Escrever(ed->document())).Feito)
            return false;
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return false;
    }
    botao->hide();
    return true;
}

bool TF_Consulta::Finalizar()
{
    if (!FEmAndamento)
        return false;
    // Text that cannot be written keeps the consultation open: finishing without it
    // would lose it.
    if (!ImgGravaQueixarConsulta->isHidden() && !GravarTexto(false))
        return false;
    if (!ImgGravaConduta->isHidden() && !GravarTexto(true))
        return false;
    // A prescription typed but not saved yet is kept rather than dropped with the timer,
    // whichever page is shown.
    if (!Prescricao->GuardarPendente())
        return false;
    TFinalizacao f;
    f.Ordem = FConsulta;
    f.Obrigar_Queixas = FObrigacoes.Obrigar_Queixas;
    f.Obrigar_Conduta = FObrigacoes.Obrigar_Conduta;
    // Any value other than exactly "Não", an empty one included, counts as a return.
    f.Retorno = FRetorno != u"Não";
    f.QueixaVazia = RichQueixasExame->toPlainText().trimmed().isEmpty();
    f.CondutaVazia = RichConduta->toPlainText().trimmed().isEmpty();
    // The RTF text is only sent when that field is required.
    if (f.Obrigar_Queixas)
        f.Queixas = TRtf::Escrever(RichQueixasExame->document());
    if (f.Obrigar_Conduta)
        f.Conduta = TRtf::Escrever(RichConduta->document());
    TResultadoConsulta r;
    try {
        r = FFila.Finalizar(f);
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return false;
    }
    // A message means the finish was refused; focus moves to the named widget only while the
    // record page is shown.
    if (!r.Mensagem.isEmpty()) {
        Dialogos().Aviso(r.Mensagem);
        if (QWidget* foco = findChild<QWidget*>(r.Foco); foco && PgCtrlPrescricao->currentWidget() == FFicha)
            foco->setFocus();
        return false;
    }
    // Skipped for lack of a connection: the consultation is still in progress.
    if (!r.Feito)
        return false;
    // Autosave stops, the selection is cleared with the header kept, and the three queue lists are
    // reloaded; the pre-consultation list is not.
    Prescricao->PararAutoGravacao();
    LimparSelecao(false);
    PnlTopConsulta->show();
    LerDia();
    Carregar(LNormal);
    Carregar(LPrioridade);
    Carregar(LRealizadas);
    return true;
}

bool TF_Consulta::Cancelar()
{
    if (FConsulta < 0 || !FEmAndamento)
        return false;
    // What was typed stays, as what was saved does.
    if (!ImgGravaQueixarConsulta->isHidden())
        GravarTexto(false);
    if (!ImgGravaConduta->isHidden())
        GravarTexto(true);
    if (!Prescricao->GuardarPendente())
        return false;
    try {
        if (!FFila.Cancelar(FConsulta).Feito)
            return false;
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return false;
    }
    LimparSelecao(true);
    return true;
}

// --- events ------------------------------------------------------------------------

void TF_Consulta::closeEvent(QCloseEvent* e)
{
    // The window closes whatever Cancelar or GuardarPendente returns.
    if (FEmAndamento)
        Cancelar();
    else
        Prescricao->GuardarPendente();
    Prescricao->PararAutoGravacao();
    QMainWindow::closeEvent(e);
}

bool TF_Consulta::eventFilter(QObject* objeto, QEvent* evento)
{
    // Filters are installed while the window is still being built.
    if (!MmObservacao || !PgCtrlPrescricao)
        return QMainWindow::eventFilter(objeto, evento);
    const QEvent::Type tipo = evento->type();
    // Clicking the patient's name or code opens the data panel; clicking the panel closes it.
    if ((objeto == LblPacienteSelecionados || objeto == LblPacienteCodigo) && tipo == QEvent::MouseButtonRelease) {
        MostrarDadosPaciente();
        return true;
    }
    if (objeto == LblDados && tipo == QEvent::MouseButtonRelease) {
        PnlDadosPaciente->hide();
        return true;
    }
    // Hovering the observation label pops the note up; returning false lets the label still see
    // the event.
    if (objeto == LblObservacao && tipo == QEvent::Enter && !MmObservacao->toPlainText().isEmpty()) {
        QWidget* area = MmObservacao->parentWidget();
        MmObservacao->setGeometry(20, 40, qMin(420, area->width() - 40), 120);
        MmObservacao->show();
        MmObservacao->raise();
        return false;
    }
    if ((objeto == MmObservacao || objeto == MmObservacao->viewport())
        && (tipo == QEvent::Leave || tipo == QEvent::MouseButtonPress)) {
        MmObservacao->hide();
        return false;
    }
    auto* ed = qobject_cast<QTextEdit*>(objeto);
    if (ed && (ed == RichQueixasExame || ed == RichConduta)) {
        QToolButton* gravar = ed == RichConduta ? ImgGravaConduta : ImgGravaQueixarConsulta;
        // F3 and F4 are claimed from window shortcuts so the complaint editor receives them as key
        // presses.
        if (ed == RichQueixasExame && tipo == QEvent::ShortcutOverride) {
            // F3/F4 copy and paste the complaint rather than format the prescription.
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_F3 || tecla == Qt::Key_F4) {
                evento->accept();
                return true;
            }
        }
        // The prescription's formatting keys work here too, before the menu's shortcuts.
        if (tipo == QEvent::ShortcutOverride && TeclaFormatacao(static_cast<QKeyEvent*>(evento))) {
            evento->accept();
            return true;
        }
        // A formatting key marks the text unsaved only when it changed something.
        if (tipo == QEvent::KeyPress && TeclaFormatacao(static_cast<QKeyEvent*>(evento))) {
            if (AplicarTeclaFormatacao(ed, static_cast<QKeyEvent*>(evento)))
                gravar->show();
            return true;
        }
        if (tipo == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (ed == RichQueixasExame && k->key() == Qt::Key_F3) {
                ed->copy();
                Status(1, QStringLiteral("Texto copiado"));
                return true;
            }
            if (ed == RichQueixasExame && k->key() == Qt::Key_F4) {
                if (!ed->isReadOnly()) {
                    ed->paste();
                    Status(1, QStringLiteral("Texto colado"));
                }
                return true;
            }
            if (k->matches(QKeySequence::Copy))
                Status(1, QStringLiteral("Texto copiado"));
            else if (k->matches(QKeySequence::Paste) && !ed->isReadOnly())
                Status(1, QStringLiteral("Texto colado"));
            // Any key that produces text in an editable editor marks it unsaved.
            if (!k->text().isEmpty() && !ed->isReadOnly())
                gravar->show();
        }
        // Leaving an editor with unsaved text writes it at once.
        if (tipo == QEvent::FocusOut && !gravar->isHidden())
            GravarTexto(ed == RichConduta);
    }
    return QMainWindow::eventFilter(objeto, evento);
}
