#include "U_Atendimento.h"

#include "access/U_Usuario.h"
#include "app/uGerais.h"
#include "app/u_Principal.h"
#include "finance/uCaixa.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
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

namespace {

const QString SemPermissao = QStringLiteral("Sem permissão para esse recurso!");
const QString Atualizando = QStringLiteral("Atualizando...");
const QString Parada = QStringLiteral("Atualização parada");
const QString CorReceberVazio = QStringLiteral("#ADADAD");
const QString CorReceberPago = QStringLiteral("#007EBB");

template <typename W>
W* Nomear(W* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

QToolButton* Imagem(QWidget* pai, const char* nome, const QString& dica, const QString& texto = QString())
{
    auto* b = Nomear(new QToolButton(pai), nome);
    b->setToolTip(dica);
    b->setText(texto.isEmpty() ? dica : texto);
    b->setAutoRaise(true);
    return b;
}

int TagDe(const QObject* o)
{
    const QVariant v = o->property("Tag");
    return v.isValid() ? v.toInt() : -1;
}

void EncherCombo(QComboBox* combo, const QList<TItemCadastro>& itens, bool vazio)
{
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    if (vazio)
        combo->addItem(QString(), -1);
    for (const TItemCadastro& i : itens)
        combo->addItem(i.Texto(), i.Ordem);
    combo->setCurrentIndex(vazio ? 0 : -1);
    combo->setProperty("Tag", -1);
}

void SelecionarOrdem(QComboBox* combo, int ordem)
{
    const QSignalBlocker bloqueio(combo);
    const int i = ordem < 0 ? -1 : combo->findData(ordem);
    combo->setCurrentIndex(i < 0 && combo->count() && combo->itemData(0).toInt() == -1 ? 0 : i);
    combo->setProperty("Tag", i < 0 ? -1 : ordem);
}

// Cells of the day lists painted by field: progress, type colours, cancelled rows.
class TDelegadoListaDia : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        const auto* modelo = qobject_cast<const TModeloListaDia*>(indice.model());
        if (!modelo || indice.row() >= modelo->Linhas().size()) {
            QStyledItemDelegate::paint(p, opcao, indice);
            return;
        }
        const TLinhaAtendimento& linha = modelo->Linha(indice.row());
        const QString campo = modelo->Campo(indice.column());
        QColor fundo = (opcao.state & QStyle::State_Selected) ? QColor(0xDC, 0xDF, 0xF1)
                       : (indice.row() % 2 == 0)             ? QColor(0xF4, 0xF5, 0xFB)   // odd record numbers
                                                              : opcao.palette.color(QPalette::Base);
        QColor texto = TModeloListaDia::Riscada(linha) ? QColor(Qt::red) : QColor(Qt::black);
        const QString cor = TModeloListaDia::CorCelula(linha, campo);
        if (!cor.isEmpty()) {
            fundo = QColor(cor);
            if (campo != QLatin1String("Status"))
                texto = Qt::white;
        }
        p->save();
        p->fillRect(opcao.rect, fundo);
        QFont fonte = opcao.font;
        fonte.setStrikeOut(TModeloListaDia::Riscada(linha));
        p->setFont(fonte);
        p->setPen(texto);
        // The progress cell holds no text; striking its blank would draw a dash.
        const QString valor = campo == QLatin1String("Status") ? QString() : indice.data(Qt::DisplayRole).toString();
        p->drawText(opcao.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(fonte).elidedText(valor, Qt::ElideRight, opcao.rect.width() - 6));
        p->restore();
    }
};

} // namespace

// --- construction -------------------------------------------------------------------------

TF_Atendimento::TF_Atendimento(TContexto contexto, int formId, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FFormID(formId),
      FCalendario(contexto.Conexao, contexto.Sessao), FAgendamento(contexto.Conexao, contexto.Sessao),
      FListas(contexto.Conexao, contexto.Sessao), FBalcao(FAgendamento.Recebimentos())
{
    setObjectName(QStringLiteral("F_Atendimento"));
    setProperty("FormID", formId);
    FModeloNormal = new TModeloListaDia(TLista::Normal, this);
    FModeloPrioridade = new TModeloListaDia(TLista::Prioridade, this);
    MontarTela();
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { Atualizar(); });
    f5->setContext(Qt::WindowShortcut);
    CarregarCombosPagamento();
    LimparProfissional(FProfissional.Titulo());
    Limpar_Recebimento();
    resize(1280, 780);
}

TF_Atendimento::~TF_Atendimento() = default;

void TF_Atendimento::Acao(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TAbortoSilencioso&) {
    } catch (const TErroBanco& e) {
        Status(false);
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

void TF_Atendimento::Status(bool atualizando)
{
    LblAviso_Atualizando_Tela->setText(atualizando ? Atualizando : Parada);
    if (atualizando && isVisible())
        LblAviso_Atualizando_Tela->repaint();
}

void TF_Atendimento::Focar(const QString& nomeControle)
{
    if (nomeControle.isEmpty())
        return;
    if (auto* w = findChild<QWidget*>(nomeControle))
        w->setFocus();
}

void TF_Atendimento::MontarTela()
{
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(MontarProfissional());
    esquerda->addWidget(MontarCalendario());
    esquerda->addWidget(MontarAgendar(), 1);
    auto* direita = new QVBoxLayout;
    auto* topo = new QHBoxLayout;
    LblAviso_Atualizando_Tela = Nomear(new QLabel(Parada, this), "LblAviso_Atualizando_Tela");
    LblAviso_Atualizando_Tela->setCursor(Qt::PointingHandCursor);
    LblAviso_Atualizando_Tela->installEventFilter(this);
    ImgAtualizar = Imagem(this, "ImgAtualizar", QStringLiteral("Atualizar Tela ( F5 )"));
    connect(ImgAtualizar, &QToolButton::clicked, this, [this] { Atualizar(); });
    topo->addWidget(LblAviso_Atualizando_Tela);
    topo->addStretch();
    topo->addWidget(ImgAtualizar);
    direita->addLayout(topo);
    direita->addWidget(MontarListas(), 1);
    direita->addStretch();
    raiz->addLayout(esquerda, 0);
    raiz->addLayout(direita, 1);
    MontarReceber();
    MontarCancelamento();
    MontarImpressao();
}

QWidget* TF_Atendimento::MontarProfissional()
{
    auto* box = Nomear(new QGroupBox(QStringLiteral("Profissional"), this), "GpBoxProfissional");
    auto* g = new QGridLayout(box);
    EdtCodProfissional = Nomear(new QLineEdit(box), "EdtCodProfissional");
    EdtCodProfissional->setPlaceholderText(QStringLiteral("Código"));
    EdtCodProfissional->setMaximumWidth(80);
    EdtCodProfissional->installEventFilter(this);
    // Leaving the edit loads the professional when the code differs from the one loaded,
    // so passing through the field keeps the chosen day.
    connect(EdtCodProfissional, &QLineEdit::editingFinished, this, [this] {
        if (EdtCodProfissional->text().trimmed() != EdtCodProfissional->property("Carregado").toString()
            || EdtCodProfissional->property("Recarregar").toBool())
            EdtCodProfissionalExit();
    });
    ImgBuscarProfissional = Imagem(box, "ImgBuscarProfissional", QStringLiteral("Buscar Profissional"), QStringLiteral("Buscar"));
    connect(ImgBuscarProfissional, &QToolButton::clicked, this, [this] { BuscarProfissional(); });
    ImgNovoProfissional = Imagem(box, "ImgNovoProfissional", QStringLiteral("Novo Cadastro"), QStringLiteral("Novo"));
    connect(ImgNovoProfissional, &QToolButton::clicked, this, [this] { NovoProfissional(); });
    LblNomeProfissional = Nomear(new QLabel(box), "LblNomeProfissional");
    LblNomeProfissional->setProperty("Tag", -1);
    QFont negrito = LblNomeProfissional->font();
    negrito.setBold(true);
    LblNomeProfissional->setFont(negrito);
    g->addWidget(EdtCodProfissional, 0, 0);
    g->addWidget(ImgBuscarProfissional, 0, 1);
    g->addWidget(ImgNovoProfissional, 0, 2);
    g->addWidget(LblNomeProfissional, 0, 3, 1, 3);
    LblTotalPreVistoNormal = Nomear(new QLabel(box), "LblTotalPreVistoNormal");
    LblTotalPreVistoRetorno = Nomear(new QLabel(box), "LblTotalPreVistoRetorno");
    LblTotalPreVistoNormal->setProperty("Tag", 0);
    LblTotalPreVistoRetorno->setProperty("Tag", 0);
    g->addWidget(new QLabel(QStringLiteral("Normal pré-visto:"), box), 1, 0, 1, 2);
    g->addWidget(LblTotalPreVistoNormal, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Retorno pré-visto:"), box), 1, 3);
    g->addWidget(LblTotalPreVistoRetorno, 1, 4);
    g->setColumnStretch(5, 1);
    return box;
}

QWidget* TF_Atendimento::MontarCalendario()
{
    PnlEscolherDias = Nomear(new QGroupBox(this), "PnlEscolherDias");
    auto* v = new QVBoxLayout(PnlEscolherDias);
    auto* g = new QGridLayout;
    g->setSpacing(2);
    const QStringList letras{QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("Q"),
                             QStringLiteral("Q"), QStringLiteral("S"), QStringLiteral("S")};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(letras[i], PnlEscolherDias);
        l->setObjectName(QStringLiteral("PnlDiaSemana%1").arg(i + 1));
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setMinimumHeight(22);
        PnlDiaSemana[i] = l;
        g->addWidget(l, 0, i);
    }
    QFont negrito = font();
    negrito.setBold(true);
    for (int i = 0; i < 42; ++i) {
        auto* b = new QPushButton(PnlEscolherDias);
        b->setObjectName(QStringLiteral("PnlBtn%1").arg(i + 1));
        b->setFixedSize(52, 40);
        b->setFont(negrito);
        auto* total = new QLabel(b);
        total->setObjectName(QStringLiteral("LblBtn%1").arg(i + 1));
        total->setFont(negrito);
        total->setAlignment(Qt::AlignRight | Qt::AlignTop);
        total->setGeometry(26, 1, 24, 16);
        auto* normal = new QLabel(QStringLiteral("•"), b);
        normal->setObjectName(QStringLiteral("LblAvisoNormalAtingido%1").arg(i + 1));
        normal->setGeometry(30, 14, 10, 26);
        auto* retorno = new QLabel(QStringLiteral("•"), b);
        retorno->setObjectName(QStringLiteral("LblAvisoRetornoAtingido%1").arg(i + 1));
        retorno->setGeometry(40, 14, 10, 26);
        PnlBtn[i] = b;
        LblBtn[i] = total;
        LblAvisoNormalAtingido[i] = normal;
        LblAvisoRetornoAtingido[i] = retorno;
        connect(b, &QPushButton::clicked, this, [this, i] { EscolherDia(i + 1); });
        g->addWidget(b, 1 + i / 7, i % 7);
    }
    v->addLayout(g);
    auto* h = new QHBoxLayout;
    CBoxMes = Nomear(new QComboBox(PnlEscolherDias), "CBoxMes");
    CBoxMes->addItems(TCalendarioAgenda::NomesMeses());
    CBoxMes->setCurrentIndex(-1);
    CBoxAno = Nomear(new QComboBox(PnlEscolherDias), "CBoxAno");
    for (int a = 2021; a <= 2030; ++a)
        CBoxAno->addItem(QString::number(a));
    // The year list grows with the clock so the calendar keeps working after 2030.
    if (QDate::currentDate().year() > 2030)
        for (int a = 2031; a <= QDate::currentDate().year() + 1; ++a)
            CBoxAno->addItem(QString::number(a));
    CBoxAno->setCurrentIndex(-1);
    connect(CBoxMes, &QComboBox::currentIndexChanged, this, [this] {
        BtnAbrir->hide();
        Lbl_Data_Agendado->clear();
        LblHorario->clear();
        FData = QDate();
        Acao([this] { Carregar_Calendario(); });
    });
    connect(CBoxAno, &QComboBox::currentIndexChanged, this, [this] { Acao([this] { Carregar_Calendario(); }); });
    h->addWidget(CBoxMes);
    h->addWidget(CBoxAno);
    v->addLayout(h);
    auto* d = new QHBoxLayout;
    Lbl_Data_Agendado = Nomear(new QLabel(QStringLiteral("00/00/0000"), PnlEscolherDias), "Lbl_Data_Agendado");
    LblHorario = Nomear(new QLabel(QStringLiteral("00:00 - 00:00"), PnlEscolherDias), "LblHorario");
    Lbl_Data_Agendado->setFont(negrito);
    d->addWidget(Lbl_Data_Agendado);
    d->addStretch();
    d->addWidget(LblHorario);
    v->addLayout(d);
    return PnlEscolherDias;
}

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
        if (!FContexto.Sessao.FDigitalizaFichaCliente_Perfil) {
            Dialogos().Aviso(SemPermissao);
            return;
        }
        Status(false);
        if (FContexto.Principal && FContexto.Principal->AbrirDigitalizacao)
            FContexto.Principal->AbrirDigitalizacao(this, EdtCodPaciente->text());
    });
    auto* editar = Imagem(GpBoxAgendar, "ImgEditarPaciente", QStringLiteral("Editar Cadastro"), QStringLiteral("Editar"));
    connect(editar, &QToolButton::clicked, this, [this] {
        const int ordem = TagDe(LblNomePaciente);
        if (ordem == -1)
            return;
        Status(false);
        auto* p = new TF_Paciente(FContexto, this);
        p->setWindowFlag(Qt::Window);
        p->setAttribute(Qt::WA_DeleteOnClose);
        p->setTag(TF_Paciente::ModoEditarAgenda);
        p->DefinirFormID(FFormID);
        p->DefinirPaciente(ordem);
        p->show();
    });
    LblNomePaciente = Nomear(new QLabel(GpBoxAgendar), "LblNomePaciente");
    LblNomePaciente->setProperty("Tag", -1);
    h->addWidget(EdtCodPaciente);
    h->addWidget(ImgBuscarPaciente);
    h->addWidget(ImgNovoPaciente);
    h->addWidget(digitalizar);
    h->addWidget(editar);
    h->addWidget(LblNomePaciente, 1);
    v->addLayout(h);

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

QWidget* TF_Atendimento::MontarLista(TLista lista)
{
    const bool normal = lista == TLista::Normal;
    TControlesLista& c = Controles(lista);
    auto* area = new QWidget(this);
    area->setObjectName(normal ? QStringLiteral("PnlListaNormal") : QStringLiteral("PnlListaPrioridade"));
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    auto* titulo = new QLabel(normal ? QStringLiteral("NORMAL") : QStringLiteral("PRIORIDADE"), area);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    barra->addWidget(titulo);
    barra->addStretch();
    auto nome = [normal](const char* base) {
        return QByteArray(base) + (normal ? "Normal" : "Prioridade");
    };
    auto* subir = Imagem(area, nome("ImgSubir").constData(), QStringLiteral("Mover para cima"), QStringLiteral("▲"));
    auto* descer = Imagem(area, nome("ImgDescer").constData(), QStringLiteral("Mover para baixo"), QStringLiteral("▼"));
    auto* presenca = Imagem(area, nome("ImgPresenca").constData(), QStringLiteral("Registrar Presença"), QStringLiteral("✔ Presença"));
    auto* cancelar = Imagem(area, nome("ImgCancelar").constData(),
                            normal ? QStringLiteral("Cancelar/Desfazer") : QStringLiteral("Cancelar / Desfazer"),
                            QStringLiteral("✖ Cancelar"));
    c.Expandir = Imagem(area, nome("ImgExpandir").constData(), QStringLiteral("Expandir"));
    c.Restaurar = Imagem(area, nome("ImgRestaurar").constData(), QStringLiteral("Restaurar"));
    c.Restaurar->hide();
    connect(subir, &QToolButton::clicked, this, [this, lista] { Acao([&] { Mover(lista, true); }); });
    connect(descer, &QToolButton::clicked, this, [this, lista] { Acao([&] { Mover(lista, false); }); });
    connect(presenca, &QToolButton::clicked, this, [this, lista] { Acao([&] { RegistrarPresenca(lista); }); });
    connect(cancelar, &QToolButton::clicked, this, [this, lista] { Acao([&] { CancelarDesfazer(lista); }); });
    connect(c.Expandir, &QToolButton::clicked, this, [this, lista] { Expandir(lista, true); });
    connect(c.Restaurar, &QToolButton::clicked, this, [this, lista] { Expandir(lista, false); });
    for (QWidget* w : {static_cast<QWidget*>(subir), static_cast<QWidget*>(descer), static_cast<QWidget*>(presenca),
                       static_cast<QWidget*>(cancelar), static_cast<QWidget*>(c.Expandir), static_cast<QWidget*>(c.Restaurar)})
        barra->addWidget(w);
    v->addLayout(barra);

    c.Modelo = normal ? FModeloNormal : FModeloPrioridade;
    c.Grade = new QTableView(area);
    c.Grade->setObjectName(normal ? QStringLiteral("DBGridPacientesNormal") : QStringLiteral("DBGridPacientesPrioridade"));
    c.Grade->setModel(c.Modelo);
    c.Grade->setItemDelegate(new TDelegadoListaDia(c.Grade));
    c.Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    c.Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.Grade->verticalHeader()->hide();
    c.Grade->verticalHeader()->setDefaultSectionSize(22);
    c.Grade->horizontalHeader()->setStretchLastSection(true);
    c.Grade->setColumnWidth(0, 14);
    c.Grade->setColumnWidth(c.Modelo->ColunaDe(QStringLiteral("Paciente")), 240);
    c.Grade->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c.Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, lista](const QModelIndex& atual) { Acao([&] { SelecionarLinha(lista, atual.row()); }); });
    connect(c.Grade, &QTableView::clicked, this,
            [this, lista](const QModelIndex& i) { Acao([&] { SelecionarLinha(lista, i.row()); }); });
    if (normal)
        connect(c.Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            if (!FContexto.Principal || i.row() < 0 || i.row() >= FModeloNormal->rowCount())
                return;
            Status(false);
            auto* p = new TF_Paciente(FContexto, this);
            p->setWindowFlag(Qt::Window);
            p->setAttribute(Qt::WA_DeleteOnClose);
            p->setTag(TF_Paciente::ModoEditarAgenda);
            p->DefinirFormID(FFormID);
            p->DefinirPaciente(FModeloNormal->Linha(i.row()).Ordem_Paciente);
            p->show();
        });
    connect(c.Grade, &QTableView::customContextMenuRequested, this, [this, lista](const QPoint& pos) {
        QMenu menu(this);
        const bool ehNormal = lista == TLista::Normal;
        menu.addAction(ehNormal ? QStringLiteral("Transformar em Prioridade") : QStringLiteral("Transformar em Normal"),
                       this, [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Prioridade")); }); });
        menu.addAction(QStringLiteral("Alterar Tipo Retorno"), this,
                       [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Retorno")); }); });
        menu.addAction(QStringLiteral("Alterar Tipo Cortesia"), this,
                       [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Cortesia")); }); });
        menu.addAction(QStringLiteral("Alterar Tipo Procedimento"), this,
                       [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Procedimento")); }); });
        menu.exec(Controles(lista).Grade->viewport()->mapToGlobal(pos));
    });
    v->addWidget(c.Grade, 1);
    c.Total = new QLabel(QStringLiteral("Total: 0"), area);
    c.Total->setObjectName(normal ? QStringLiteral("LblTotalNormal") : QStringLiteral("LblTotalPrioridade"));
    v->addWidget(c.Total);
    c.Area = area;
    return area;
}

QWidget* TF_Atendimento::MontarListas()
{
    GpBoxPacientesAgendados = Nomear(new QGroupBox(QStringLiteral("Pacientes agendados"), this), "GpBoxPacientesAgendados");
    auto* v = new QVBoxLayout(GpBoxPacientesAgendados);
    auto* barra = new QHBoxLayout;
    ImgOcultarCancelados = Imagem(GpBoxPacientesAgendados, "ImgOcultarCancelados",
                                  QStringLiteral("Ocultar / Exibir atendimento cancelados"), QStringLiteral("Cancelados"));
    ImgOcultarCancelados->setCheckable(true);
    connect(ImgOcultarCancelados, &QToolButton::clicked, this, [this] { Acao([this] { OcultarExibirCancelados(); }); });
    ImgOcultarDetalhes = Imagem(GpBoxPacientesAgendados, "ImgOcultarDetalhes",
                                QStringLiteral("Ocultar / Exibir Detalhes da Consulta"), QStringLiteral("Detalhes"));
    connect(ImgOcultarDetalhes, &QToolButton::clicked, this, [this] { PnlDetalhes->setVisible(!PnlDetalhes->isVisible()); });
    BtnImpressao = Nomear(new QPushButton(QStringLiteral("    Impressão"), GpBoxPacientesAgendados), "BtnImpressao");
    connect(BtnImpressao, &QPushButton::clicked, this, [this] { Acao([this] { Impressao(); }); });
    barra->addWidget(ImgOcultarCancelados);
    barra->addWidget(ImgOcultarDetalhes);
    barra->addStretch();
    barra->addWidget(BtnImpressao);
    v->addLayout(barra);
    v->addWidget(MontarLista(TLista::Normal), 1);
    v->addWidget(MontarLista(TLista::Prioridade), 1);
    v->addWidget(MontarDetalhes());
    LblTotalNormal = FNormal.Total;
    LblTotalPrioridade = FPrioridade.Total;
    DBGridPacientesNormal = FNormal.Grade;
    DBGridPacientesPrioridade = FPrioridade.Grade;
    return GpBoxPacientesAgendados;
}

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
    connect(BtnRealizarPreConsulta, &QPushButton::clicked, this, [this] {
        Acao([this] {
            const TLinhaAtendimento* l = Selecionada();
            if (!FContexto.Sessao.FPreConsulta_Perfil) {
                Dialogos().Aviso(SemPermissao);
                return;
            }
            if (!l) {
                if (FData != QDate::currentDate())
                    Dialogos().Aviso(QStringLiteral("Realizar pré-consulta apenas no dia do agendamento!"));
                return;
            }
            const TResultadoAgenda r = FListas.VerificarRealizarPreConsulta(*l, FListaAtiva, FData);
            if (!r) {
                Dialogos().Aviso(r.Mensagem);
                return;
            }
            Status(false);
            if (AbrirPreConsulta && AbrirPreConsulta(1, l->Atendimento, FProfissional.Ordem_PreConsulta))
                Atualizar_Tela();
        });
    });
    connect(ImgEditarPreConsulta, &QToolButton::clicked, this, [this] {
        if (const TLinhaAtendimento* l = Selecionada(); l && AbrirPreConsulta) {
            Status(false);
            if (AbrirPreConsulta(3, l->Atendimento, FProfissional.Ordem_PreConsulta))
                Acao([this] { Atualizar_Tela(); });
        }
    });
    ImgMotivoCancelamento = Imagem(geral, "ImgMotivoCancelamento", QStringLiteral("Motivo do Cancelamento"));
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
    MmObservacaoDetalhe->setStyleSheet(QStringLiteral("QPlainTextEdit[readOnly=\"true\"]{background:#E0E0E0;}"));
    ImgEditarObservacao = Imagem(obs, "ImgEditarObservacao", QStringLiteral("Editar"));
    ImgGravarObservacao = Imagem(obs, "ImgGravarObservacao", QStringLiteral("Gravar"));
    connect(ImgEditarObservacao, &QToolButton::clicked, this, [this] {
        if (!Selecionada())
            return;
        MmObservacaoDetalhe->setReadOnly(false);
        MmObservacaoDetalhe->setStyleSheet(QStringLiteral("background:white;"));
    });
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
    connect(CBoxViewFormaRecebimento, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant d = CBoxViewFormaRecebimento->currentData();
        CBoxViewFormaRecebimento->setProperty("Tag", d.isValid() ? d.toInt() : -1);
    });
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
    edit->setProperty("Valor", true);
    edit->installEventFilter(this);
    // Pasted text goes through the same filter as typed keys.
    connect(edit, &QLineEdit::textEdited, this, [edit](const QString& texto) {
        const QString filtrado = Filtrar_Texto_Valor(texto);
        if (filtrado != texto)
            edit->setText(filtrado);
    });
}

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
    auto valor = [&](const QString& rotulo, const char* nome, TFormaValor forma) {
        auto* e = Nomear(new QLineEdit(PnlReceber), nome);
        AmountEdit(e);
        connect(e, &QLineEdit::editingFinished, this, [this, forma, e] { DefinirValor(forma, e); });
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
    CBoxReceberTipoTransf->addItems({QString(), QStringLiteral("Pix"), QStringLiteral("Ted"), QStringLiteral("Doc"),
                                     QStringLiteral("Depósito")});
    gt->addWidget(new QLabel(QStringLiteral("Nome"), transf), 0, 0);
    gt->addWidget(CBoxReceberConta, 0, 1);
    gt->addWidget(new QLabel(QStringLiteral("Tipo"), transf), 1, 0);
    gt->addWidget(CBoxReceberTipoTransf, 1, 1);
    g->addWidget(transf, linha++, 0, 1, 4);
    EdtReceberConta = valor(QStringLiteral("Valor"), "EdtReceberConta", TFormaValor::Conta);
    EdtReceberConta->setEnabled(false);
    auto contaMudou = [this] {
        const QVariant d = CBoxReceberConta->currentData();
        FRecebimento.Definir_Conta(d.isValid() ? qMax(0, d.toInt()) : 0);
        FRecebimento.Definir_Tipo_Conta(CBoxReceberTipoTransf->currentText());
        EdtReceberConta->setEnabled(FRecebimento.Conta_Habilitada());
    };
    connect(CBoxReceberConta, &QComboBox::currentIndexChanged, this, contaMudou);
    connect(CBoxReceberTipoTransf, &QComboBox::currentIndexChanged, this, contaMudou);

    DataParcelado = Nomear(new QDateEdit(QDate::currentDate(), PnlReceber), "DataParcelado");
    DataParcelado->setCalendarPopup(true);
    DataParcelado->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    connect(DataParcelado, &QDateEdit::dateChanged, this, [this](const QDate& d) { FRecebimento.Vencimento_Parcelado = d; });
    g->addWidget(new QLabel(QStringLiteral("Parcelado - Vencimento"), PnlReceber), linha, 0);
    g->addWidget(DataParcelado, linha++, 1);
    EdtReceberParcelado = valor(QStringLiteral("Parcelado"), "EdtReceberParcelado", TFormaValor::Parcelado);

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
    connect(EdtDesconto, &QLineEdit::textChanged, this,
            [this](const QString& t) { LblValorFinal->setText(Formatar_Valor(FRecebimento.Valor_Final_Desconto(t))); });
    connect(EdtDesconto, &QLineEdit::returnPressed, this, [this] { ConfirmarDesconto(); });
    auto* limpar = Imagem(PnlDesconto, "ImgLimparDesconto", QStringLiteral("Limpar"));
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

void TF_Atendimento::MontarCancelamento()
{
    PnlCancelarAtendimento = Nomear(new QFrame(this), "PnlCancelarAtendimento");
    PnlCancelarAtendimento->setAutoFillBackground(true);
    PnlCancelarAtendimento->setStyleSheet(QStringLiteral("#PnlCancelarAtendimento{background:white;border:2px solid red;}"));
    auto* v = new QVBoxLayout(PnlCancelarAtendimento);
    v->addWidget(new QLabel(QStringLiteral("Motivo do Cancelamento:"), PnlCancelarAtendimento));
    MmMotivoCancelamento = Nomear(new QPlainTextEdit(PnlCancelarAtendimento), "MmMotivoCancelamento");
    MmMotivoCancelamento->installEventFilter(this);
    connect(MmMotivoCancelamento, &QPlainTextEdit::textChanged, this, [this] {
        // Upper case, at most 100 characters, as the column holds.
        const QString t = MmMotivoCancelamento->toPlainText();
        const QString limpo = t.toUpper().left(100);
        if (limpo != t) {
            const QSignalBlocker b(MmMotivoCancelamento);
            MmMotivoCancelamento->setPlainText(limpo);
            MmMotivoCancelamento->moveCursor(QTextCursor::End);
        }
    });
    v->addWidget(MmMotivoCancelamento);
    auto* h = new QHBoxLayout;
    ImgConfirmarCancelamento = Imagem(PnlCancelarAtendimento, "ImgConfirmarCancelamento", QStringLiteral("Confirmar ( Enter )"));
    ImgFecharCancelamento = Imagem(PnlCancelarAtendimento, "ImgFecharCancelamento", QStringLiteral("Fechar ( Esc )"));
    connect(ImgConfirmarCancelamento, &QToolButton::clicked, this, [this] { Acao([this] { ConfirmarCancelamento(); }); });
    connect(ImgFecharCancelamento, &QToolButton::clicked, PnlCancelarAtendimento, &QWidget::hide);
    h->addWidget(ImgConfirmarCancelamento);
    h->addWidget(ImgFecharCancelamento);
    v->addLayout(h);
    PnlCancelarAtendimento->resize(360, 170);
    PnlCancelarAtendimento->hide();
}

void TF_Atendimento::MontarImpressao()
{
    PnlImpressao = Nomear(new QFrame(this), "PnlImpressao");
    PnlImpressao->setAutoFillBackground(true);
    PnlImpressao->setStyleSheet(QStringLiteral("#PnlImpressao{background:white;border:2px solid #007EBB;}"));
    auto* v = new QVBoxLayout(PnlImpressao);
    ListBoxImpressao = Nomear(new QListWidget(PnlImpressao), "ListBoxImpressao");
    connect(ListBoxImpressao, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Acao([&] { ImprimirModelo(i->text()); }); });
    BtnCancelarImpressao = Nomear(new QPushButton(QStringLiteral("CANCELAR"), PnlImpressao), "BtnCancelarImpressao");
    connect(BtnCancelarImpressao, &QPushButton::clicked, PnlImpressao, &QWidget::hide);
    v->addWidget(ListBoxImpressao);
    v->addWidget(BtnCancelarImpressao);
    PnlImpressao->resize(300, 240);
    PnlImpressao->hide();
}

void TF_Atendimento::CarregarCombosPagamento()
{
    // Failures leave the lists with their empty item.
    try {
        EncherCombo(CBoxReceberCaixa,
                    FBalcao.Caixa().Carregar_Combos_Caixas(FContexto.Sessao.FOrdem_Unidade_Logada.toInt(), false), false);
        const int caixa = FContexto.Sessao.FOrdem_Caixa.toInt();
        if (!FContexto.Sessao.FOrdem_Caixa.isEmpty() && caixa != -1)
            SelecionarOrdem(CBoxReceberCaixa, caixa);
    } catch (const TErroBanco&) {
    }
    try {
        TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Bancarias"), CBoxReceberConta, true);
    } catch (const TErroBanco&) {
    }
    FReceberVisivel = FBalcao.Habilitar_Caixa_Atendimento();
    GpBoxFormaRecebimento->setVisible(!FReceberVisivel);
    PnlBotaoReceber->setVisible(FReceberVisivel);
    const QList<TItemCadastro> convenios = FBalcao.Carregar_Convenios(FReceberVisivel);
    const QList<TItemCadastro> formas = FBalcao.Carregar_Formas_Recebimento();
    EncherCombo(CBoxConvenio, convenios, true);
    EncherCombo(CBoxViewConvenio, convenios, true);
    EncherCombo(CBoxFormaRecebimento, formas, true);
    EncherCombo(CBoxViewFormaRecebimento, formas, true);
}

// --- professional and calendar -------------------------------------------------------------

void TF_Atendimento::LimparProfissional(const QString& titulo)
{
    GpBoxPacientesAgendados->hide();
    BtnAbrir->hide();
    PnlDetalhes->hide();
    LblNomeProfissional->clear();
    LblNomeProfissional->setProperty("Tag", -1);
    LblTotalPreVistoNormal->clear();
    LblTotalPreVistoRetorno->clear();
    LblTotalPreVistoNormal->setProperty("Tag", 0);
    LblTotalPreVistoRetorno->setProperty("Tag", 0);
    LblPreConsulta->clear();
    FDias = TDiasAtendimento();
    FData = QDate();
    FModeloNormal->DefinirLinhas({});
    FModeloPrioridade->DefinirLinhas({});
    LimparSelecao();
    for (int i = 0; i < 7; ++i) {
        PnlDiaSemana[i]->setProperty("Tag", 0);
        PnlDiaSemana[i]->setToolTip(QString());
        PnlDiaSemana[i]->setStyleSheet(QStringLiteral("background:white;color:gray;font-weight:bold;"));
    }
    PnlEscolherDias->hide();
    Lbl_Data_Agendado->clear();
    LblHorario->clear();
    setWindowTitle(titulo);
}

void TF_Atendimento::EdtCodProfissionalExit()
{
    Acao([this] {
        const QString codigo = EdtCodProfissional->text().trimmed();
        EdtCodProfissional->setProperty("Carregado", codigo);
        EdtCodProfissional->setProperty("Recarregar", false);
        FProfissional = TProfissionalAgenda();
        if (codigo.isEmpty()) {
            LimparProfissional(FProfissional.Titulo());
        } else {
            Status(true);
            LimparProfissional(QStringLiteral("Atendimento - Selecione um profissional"));
            try {
                FProfissional = FCalendario.CarregarProfissional(codigo);
            } catch (const TErroBanco& e) {
                Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
            }
            if (!FProfissional.Encontrado()) {
                LimparProfissional(FProfissional.Titulo());
            } else {
                LblNomeProfissional->setText(FProfissional.Nome);
                LblNomeProfissional->setProperty("Tag", FProfissional.Ordem);
                EdtReceberValor->setText(Formatar_Valor(FProfissional.Valor_Consulta));
                setWindowTitle(FProfissional.Titulo());
                LblTotalPreVistoNormal->setText(FProfissional.RotuloLimiteNormal);
                LblTotalPreVistoRetorno->setText(FProfissional.RotuloLimiteRetorno);
                LblTotalPreVistoNormal->setProperty("Tag", FProfissional.Limite_Normal);
                LblTotalPreVistoRetorno->setProperty("Tag", FProfissional.Limite_Retorno);
                LblPreConsulta->setText(FProfissional.TemPreConsultaTexto());
                BtnRealizarPreConsulta->setVisible(FProfissional.TemPreConsulta());
                FDias = FCalendario.DiasAtendimento(FProfissional.Ordem);
                for (int i = 0; i < 7; ++i) {
                    const TCabecalhoDia& c = FDias.Cabecalhos[i];
                    if (c.Cor.isEmpty())
                        continue;
                    QColor cor = TCorUnidade::DeTexto(c.Cor);
                    if (!cor.isValid())
                        cor = Qt::white;
                    PnlDiaSemana[i]->setProperty("Tag", c.Ordem_Unidade);
                    PnlDiaSemana[i]->setToolTip(c.Dica);
                    PnlDiaSemana[i]->setStyleSheet(
                        QStringLiteral("background:%1;color:white;font-weight:bold;").arg(cor.name()));
                }
                if (!FDias.Vazio()) {
                    PnlEscolherDias->show();
                    const QDate hoje = QDate::currentDate();
                    {
                        const QSignalBlocker a(CBoxMes), b(CBoxAno);
                        CBoxMes->setCurrentIndex(hoje.month() - 1);
                        CBoxAno->setCurrentIndex(CBoxAno->findText(QString::number(hoje.year())));
                    }
                    Carregar_Calendario();
                }
            }
        }
        Status(false);
        if (FContexto.Principal)
            FContexto.Principal->EditarInstancia(FFormID, windowTitle());
    });
}

void TF_Atendimento::Carregar_Calendario()
{
    if (CBoxMes->currentIndex() < 0 || CBoxAno->currentIndex() < 0 || !FProfissional.Encontrado())
        return;
    const int mes = TCalendarioAgenda::MesDoNome(CBoxMes->currentText());
    const int ano = CBoxAno->currentText().toInt();
    FMes = FCalendario.MontarMes(FProfissional, FDias, ano, mes);
    const QString face = palette().color(QPalette::Button).name();
    for (int i = 0; i < 42; ++i) {
        const TCelulaCalendario& c = FMes.Celulas[i];
        QPushButton* b = PnlBtn[i];
        b->setText(c.Legenda());
        b->setEnabled(c.Habilitada);
        QString fundo = QStringLiteral("white");
        if (c.Dia > 0) {
            fundo = face;
            if (c.Habilitada) {
                const QColor cor = TCorUnidade::DeTexto(c.Cor);
                fundo = cor.isValid() ? cor.name() : QStringLiteral("white");
            }
        }
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;font-weight:bold;text-align:left;"
                                        "border:1px solid #B0B0B0;padding-left:2px;}")
                             .arg(fundo));
        LblBtn[i]->setVisible(c.MostrarTotal);
        LblBtn[i]->setText(c.MostrarTotal ? QString::number(c.Total()) : QString());
        LblBtn[i]->setStyleSheet(c.TotalVermelho ? QStringLiteral("color:red;") : QStringLiteral("color:black;"));
        auto ponto = [](QLabel* l, bool mostrar, int tamanho, const QString& dica, const char* cor) {
            l->setVisible(mostrar);
            l->setToolTip(dica);
            l->setStyleSheet(QStringLiteral("color:%1;font-size:%2pt;font-weight:bold;").arg(QLatin1String(cor)).arg(tamanho));
        };
        ponto(LblAvisoNormalAtingido[i], c.MostrarPontoNormal, c.TamanhoPontoNormal, c.DicaNormal, "#8000FF");
        ponto(LblAvisoRetornoAtingido[i], c.MostrarPontoRetorno, c.TamanhoPontoRetorno, c.DicaRetorno, "#B0B000");
    }
}

void TF_Atendimento::EscolherDia(int numeroCelula)
{
    Acao([&] {
        if (numeroCelula < 1 || numeroCelula > 42 || !PnlBtn[numeroCelula - 1]->isEnabled())
            return;
        const QDate dia = FMes.Data(numeroCelula);
        if (!dia.isValid())
            return;
        Status(true);
        BtnAbrir->hide();
        LimparSelecao();
        GpBoxPacientesAgendados->show();
        FData = dia;
        Lbl_Data_Agendado->setText(dia.toString(QStringLiteral("dd/MM/yyyy")));
        LblAgendados->setText(QStringLiteral("0"));
        LblPresentes->setText(QStringLiteral("0"));
        ImgMotivoCancelamento->hide();
        Atualizar_Tela();
        const QString horario = FCalendario.Horario(FProfissional.Ordem, dia);
        LblHorario->setText(horario);
        if (!FContexto.Sessao.FOrdem_Unidade_Usuario.isEmpty()) {
            BtnAbrir->setVisible(FCalendario.PodeAgendar(FDias, dia));
            PgCtrlDetalhes->setCurrentIndex(0);
        }
        Status(false);
    });
}

void TF_Atendimento::Atualizar()
{
    Acao([this] {
        if (PnlEscolherDias->isHidden())
            return;
        Status(true);
        Carregar_Calendario();
        if (!GpBoxPacientesAgendados->isHidden() && FData.isValid())
            Atualizar_Tela();
        Status(false);
    });
}

// --- day lists -------------------------------------------------------------------------------

void TF_Atendimento::Atualizar_Tela()
{
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
}

void TF_Atendimento::Carregar_Lista_Atendimentos()
{
    if (!FData.isValid() || !FProfissional.Encontrado())
        return;
    const int selecionado = FAtendimento;
    const TLista ativa = FListaAtiva;
    FModeloNormal->DefinirLinhas(FListas.Carregar(TLista::Normal, FProfissional.Ordem, FData, FOcultarCancelados));
    FModeloPrioridade->DefinirLinhas(FListas.Carregar(TLista::Prioridade, FProfissional.Ordem, FData, FOcultarCancelados));
    // Keep the selected booking selected across the reload.
    if (selecionado != -1) {
        TControlesLista& c = Controles(ativa);
        const int linha = c.Modelo->LinhaDe(selecionado);
        if (linha >= 0) {
            const QSignalBlocker b(c.Grade->selectionModel());
            c.Grade->selectRow(linha);
            FAtendimento = selecionado;
            FListaAtiva = ativa;
            SelecionarLinha(ativa, linha);
        } else {
            LimparSelecao();
        }
    }
}

void TF_Atendimento::Carregar_Totais()
{
    if (!FData.isValid())
        return;
    const TTotaisDiaListas t = FListas.Totais(FProfissional.Ordem, FData);
    LblTotalNormal->setText(t.Normal.Rodape());
    LblTotalPrioridade->setText(t.Prioridade.Rodape());
    LblAgendados->setText(QString::number(t.Agendados()));
    LblPresentes->setText(QString::number(t.Presentes()));
    Status(false);
}

void TF_Atendimento::EsconderDetalhesSelecao()
{
    ImgEditarPreConsulta->hide();
    ImgMotivoCancelamento->hide();
    CBoxViewConvenio->setEnabled(false);
    CBoxViewFormaRecebimento->setEnabled(false);
    EdtViewValor->setEnabled(false);
    GpBoxViewValor->hide();
    GpBoxViewConvenio->hide();
    GpBoxViewFormaRecebimento->hide();
    for (QLabel* l : {LblRegistradoEm, LblIniciadoEm, LblFinalizadoEm, LblPreConsultaObrigatoria, LblPreConsultaRealizada})
        l->clear();
    MmObservacaoDetalhe->clear();
    MmObservacaoDetalhe->setReadOnly(true);
}

void TF_Atendimento::LimparSelecao()
{
    FAtendimento = -1;
    EsconderDetalhesSelecao();
    for (TControlesLista* c : {&FNormal, &FPrioridade})
        if (c->Grade) {
            const QSignalBlocker b(c->Grade->selectionModel());
            c->Grade->clearSelection();
            c->Grade->setCurrentIndex(QModelIndex());
        }
}

int TF_Atendimento::LinhaAtual(TLista lista) const
{
    const TControlesLista& c = lista == TLista::Normal ? FNormal : FPrioridade;
    if (FAtendimento != -1 && FListaAtiva == lista)
        return c.Modelo->LinhaDe(FAtendimento);
    return -1;
}

const TLinhaAtendimento* TF_Atendimento::Selecionada() const
{
    if (FAtendimento == -1)
        return nullptr;
    const TModeloListaDia* m = FListaAtiva == TLista::Normal ? FModeloNormal : FModeloPrioridade;
    const int linha = m->LinhaDe(FAtendimento);
    return linha >= 0 ? &m->Linha(linha) : nullptr;
}

void TF_Atendimento::SelecionarLinha(TLista lista, int linha)
{
    EsconderDetalhesSelecao();
    TControlesLista& c = Controles(lista);
    if (linha < 0 || linha >= c.Modelo->rowCount())
        return;
    // The other list's selection is forgotten.
    TControlesLista& outra = Controles(lista == TLista::Normal ? TLista::Prioridade : TLista::Normal);
    {
        const QSignalBlocker b(outra.Grade->selectionModel());
        outra.Grade->clearSelection();
        outra.Grade->setCurrentIndex(QModelIndex());
    }
    const TLinhaAtendimento& l = c.Modelo->Linha(linha);
    FAtendimento = l.Atendimento;
    FListaAtiva = lista;
    if (c.Grade->currentIndex().row() != linha) {
        const QSignalBlocker b(c.Grade->selectionModel());
        c.Grade->selectRow(linha);
    }
    const TDetalhesAtendimento d = TListasDia::Detalhes(l);
    ImgEditarPreConsulta->setVisible(d.MostrarEditarPreConsulta);
    LblRegistradoEm->setText(d.Registrado_Em);
    LblIniciadoEm->setText(d.Iniciado_Em);
    LblFinalizadoEm->setText(d.Finalizado_Em);
    LblPreConsultaObrigatoria->setText(d.PreConsulta_Obrigatoria);
    LblPreConsultaRealizada->setText(d.PreConsulta_Realizada);
    MmObservacaoDetalhe->setPlainText(d.Observacao);
    MmObservacaoDetalhe->setReadOnly(true);
    MmObservacaoDetalhe->setStyleSheet(QStringLiteral("background:#E0E0E0;"));
    ImgMotivoCancelamento->setVisible(d.MostrarMotivo);
    if (d.MostrarMotivo)
        MmMotivoCancelamento->setPlainText(d.Motivo_Cancelamento);
    // The payment view.
    GpBoxViewValor->setVisible(d.MostrarValor);
    {
        const QSignalBlocker b(EdtViewValor);
        EdtViewValor->setText(d.MostrarValor ? d.Valor : QString());
    }
    GpBoxViewConvenio->setVisible(d.MostrarConvenio);
    SelecionarOrdem(CBoxViewConvenio, d.MostrarConvenio ? d.Ordem_Convenio : -1);
    GpBoxViewFormaRecebimento->setVisible(d.MostrarFormaRecebimento);
    SelecionarOrdem(CBoxViewFormaRecebimento, d.MostrarFormaRecebimento ? d.Ordem_Forma_Recebimento : -1);
    PnlDetalhes->show();
}

void TF_Atendimento::RegistrarPresenca(TLista lista)
{
    TControlesLista& c = Controles(lista);
    if (c.Modelo->rowCount() == 0)
        return;
    int linha = LinhaAtual(lista);
    if (linha < 0)
        linha = c.Grade->currentIndex().row();
    if (linha < 0)
        return;
    const TResultadoAgenda r = FListas.RegistrarPresenca(c.Modelo->Linha(linha).Atendimento);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
}

void TF_Atendimento::Mover(TLista lista, bool paraCima)
{
    TControlesLista& c = Controles(lista);
    const int linha = LinhaAtual(lista);
    if (c.Modelo->rowCount() == 0 || linha < 0)
        return;
    const TResultadoAgenda r = FListas.Mover(c.Modelo->Atendimentos(), linha, paraCima);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    if (r.Numero == 1)
        Carregar_Lista_Atendimentos();
}

void TF_Atendimento::CancelarDesfazer(TLista lista)
{
    TControlesLista& c = Controles(lista);
    const int linha = LinhaAtual(lista);
    if (c.Modelo->rowCount() == 0 || linha < 0)
        return;
    const TLinhaAtendimento& l = c.Modelo->Linha(linha);
    if (!l.Cancelado) {
        Status(false);
        FListaCancelamento = lista;
        MmMotivoCancelamento->clear();
        MmMotivoCancelamento->setReadOnly(false);
        ImgConfirmarCancelamento->show();
        PnlCancelarAtendimento->move((width() - PnlCancelarAtendimento->width()) / 2,
                                     (height() - PnlCancelarAtendimento->height()) / 2);
        PnlCancelarAtendimento->show();
        PnlCancelarAtendimento->raise();
        MmMotivoCancelamento->setFocus();
        return;
    }
    if (!Dialogos().Pergunta(TListasDia::PerguntaDesfazer(), QStringLiteral("Atenção!")))
        return;
    const TResultadoAgenda r = FListas.DesfazerCancelamento(l.Atendimento);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
    Carregar_Calendario();
    ImgMotivoCancelamento->hide();
}

void TF_Atendimento::ConfirmarCancelamento()
{
    if (MmMotivoCancelamento->isReadOnly())
        return;
    const int linha = LinhaAtual(FListaCancelamento);
    if (linha < 0) {
        PnlCancelarAtendimento->hide();
        return;
    }
    const int atendimento = Controles(FListaCancelamento).Modelo->Linha(linha).Atendimento;
    const TResultadoAgenda r = FListas.Cancelar(atendimento, MmMotivoCancelamento->toPlainText().trimmed());
    if (!r) {
        Dialogos().Aviso(r.Mensagem);   // the panel stays open
        MmMotivoCancelamento->setFocus();
        return;
    }
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
    Carregar_Calendario();
    PnlCancelarAtendimento->hide();
}

void TF_Atendimento::TrocarTipo(TLista lista, const QString& tipo)
{
    TControlesLista& c = Controles(lista);
    const int linha = LinhaAtual(lista);
    if (c.Modelo->rowCount() == 0 || linha < 0)
        return;
    const int atendimento = c.Modelo->Linha(linha).Atendimento;
    TResultadoAgenda r;
    if (tipo == QLatin1String("Retorno"))
        r = FAgendamento.Trocar_Retorno(atendimento);
    else if (tipo == QLatin1String("Cortesia"))
        r = FAgendamento.Trocar_Cortesia(atendimento);
    else if (tipo == QLatin1String("Procedimento"))
        r = FAgendamento.Trocar_Procedimento(atendimento);
    else
        r = FAgendamento.Trocar_Prioridade(atendimento);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    if (tipo == QLatin1String("Prioridade")) {
        LimparSelecao();
        Atualizar_Tela();
    } else {
        Carregar_Lista_Atendimentos();
        if (tipo == QLatin1String("Retorno"))
            Carregar_Totais();
    }
    Carregar_Calendario();
}

void TF_Atendimento::OcultarExibirCancelados()
{
    FOcultarCancelados = !FOcultarCancelados;
    ImgOcultarCancelados->setChecked(FOcultarCancelados);
    if (FData.isValid()) {
        Status(true);
        LimparSelecao();
        Atualizar_Tela();
        Status(false);
    }
}

void TF_Atendimento::Expandir(TLista lista, bool expandir)
{
    TControlesLista& c = Controles(lista);
    TControlesLista& outra = Controles(lista == TLista::Normal ? TLista::Prioridade : TLista::Normal);
    outra.Area->setVisible(!expandir);
    c.Area->setVisible(true);
    c.Expandir->setVisible(!expandir);
    c.Restaurar->setVisible(expandir);
    outra.Expandir->setVisible(true);
    outra.Restaurar->setVisible(false);
}

void TF_Atendimento::Impressao()
{
    const QList<TModeloImpressao> modelos = FListas.ModelosImpressao();
    if (modelos.isEmpty())
        return;
    ListBoxImpressao->clear();
    for (const TModeloImpressao& m : modelos)
        ListBoxImpressao->addItem(m.Nome);
    PnlImpressao->move((width() - PnlImpressao->width()) / 2, (height() - PnlImpressao->height()) / 2);
    PnlImpressao->show();
    PnlImpressao->raise();
}

void TF_Atendimento::ImprimirModelo(const QString& nome)
{
    PnlImpressao->hide();
    // The report engine is not part of this build yet.
    Q_UNUSED(nome);
    Dialogos().Aviso(QStringLiteral("Impressão não disponível nesta versão."));
}

// --- booking -------------------------------------------------------------------------------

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
        const TPacienteAgenda p = FAgendamento.CarregarPaciente(codigo);
        if (!p.Encontrado())
            return;
        LblNomePaciente->setText(p.Nome);
        LblNomePaciente->setProperty("Tag", p.Ordem);
        EdtResponsavel->setText(p.Responsavel);
        EdtParentesco->setText(p.Parentesco);
    });
}

void TF_Atendimento::ReceberPaciente(const QString& codigo, const QString& nome, int ordem)
{
    EdtCodPaciente->setText(codigo);
    LblNomePaciente->setText(nome);
    LblNomePaciente->setProperty("Tag", ordem);
    // Responsible person and relationship come from the record.
    EdtCodPacienteExit();
    EdtCodPaciente->setFocus();
}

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
    a.Recebimento = FRecebimento;
    a.Ordem_Caixa = TagDe(CBoxReceberCaixa);
    const TResultadoAgendamento r = FAgendamento.Agendar(a);
    if (!r) {
        Dialogos().Aviso(r.Resultado.Mensagem);
        Focar(r.Resultado.Foco);
        return;
    }
    SelecionarOrdem(CBoxConvenio, -1);
    GpBoxValor->show();
    EdtReceberValor->setText(Formatar_Valor(FProfissional.Valor_Consulta));
    if (r.PerguntarPreConsulta
        && Dialogos().Pergunta(TAgendamento::PerguntaPreConsulta(), TAgendamento::TituloPergunta())) {
        Status(false);
        if (AbrirPreConsulta)
            AbrirPreConsulta(1, r.Ordem, FProfissional.Ordem_PreConsulta);
    }
    Carregar_Lista_Atendimentos();
    LblTotalNormal->setText(FModeloNormal->TotalLinhas());
    LblTotalPrioridade->setText(FModeloPrioridade->TotalLinhas());
    LblAgendados->setText(QString::number(FModeloNormal->rowCount() + FModeloPrioridade->rowCount()));
    for (QCheckBox* c : {CkBoxRetorno, CkBoxPrioridade, CkBoxProcedimento, CkBoxCortesia})
        c->setChecked(false);
    EdtCodPaciente->clear();
    LblNomePaciente->clear();
    LblNomePaciente->setProperty("Tag", -1);
    MmObservacao->clear();
    EdtResponsavel->clear();
    EdtParentesco->clear();
    EdtCodProfissional->setFocus();
    Carregar_Calendario();
    PgCtrlAgendar->setCurrentIndex(0);
    Limpar_Recebimento();
}

void TF_Atendimento::BuscarProfissional()
{
    Status(false);
    auto* t = new TF_Usuarios(FContexto, this);
    t->setWindowFlag(Qt::Window);
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->setWindowModality(Qt::ApplicationModal);
    t->setTag(100);
    t->DefinirFormID(FFormID);
    connect(t, &QObject::destroyed, this, [this] {
        EdtCodProfissional->setFocus();
        // The calendar loads when the edit is left.
        EdtCodProfissional->setProperty("Recarregar", true);
    });
    t->show();
}

void TF_Atendimento::NovoProfissional()
{
    if (!FContexto.Sessao.FCadastraUsuario_Perfil) {
        Dialogos().Aviso(SemPermissao);
        return;
    }
    Status(false);
    auto* t = new TF_Usuarios(FContexto, this);
    t->setWindowFlag(Qt::Window);
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->setTag(1);
    t->DefinirFormID(FFormID);
    connect(t, &QObject::destroyed, this, [this] { EdtCodProfissional->setProperty("Recarregar", true); });
    t->show();
}

void TF_Atendimento::BuscarPaciente()
{
    Status(false);
    auto* p = new TF_Paciente(FContexto, this);
    p->setWindowFlag(Qt::Window);
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->setWindowModality(Qt::ApplicationModal);
    p->setTag(TF_Paciente::ModoBuscarAgenda);
    p->DefinirFormID(FFormID);
    connect(p, &QObject::destroyed, this, [this] { EdtCodPaciente->setFocus(); });
    p->show();
}

void TF_Atendimento::NovoPaciente()
{
    if (!FContexto.Sessao.FCadastraPaciente_Perfil) {
        Dialogos().Aviso(SemPermissao);
        return;
    }
    Status(false);
    auto* p = new TF_Paciente(FContexto, this);
    p->setWindowFlag(Qt::Window);
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->setTag(TF_Paciente::ModoNovoAgenda);
    p->DefinirFormID(FFormID);
    p->show();
}

// --- payment at the desk --------------------------------------------------------------------

void TF_Atendimento::PintarFormaRecebimento(QComboBox* combo, bool obrigar)
{
    combo->setStyleSheet(obrigar ? QStringLiteral("QComboBox{background:#5B5BFF;color:white;}") : QString());
}

void TF_Atendimento::CBoxConvenioChange()
{
    const QVariant d = CBoxConvenio->currentData();
    const int ordem = d.isValid() ? d.toInt() : -1;
    CBoxConvenio->setProperty("Tag", ordem);
    if (ordem > 0) {
        GpBoxValor->hide();
        if (!FReceberVisivel) {
            const TConvenioForma f = FBalcao.Ler_Convenio(ordem);
            SelecionarOrdem(CBoxFormaRecebimento, -1);
            GpBoxFormaRecebimento->setVisible(f.Exibir_Forma_Recebimento);
            PintarFormaRecebimento(CBoxFormaRecebimento, f.Obrigar_Forma_Recebimento);
        }
    } else {
        GpBoxValor->show();
        EdtReceberValor->setText(Formatar_Valor(FProfissional.Valor_Consulta));
        if (!FReceberVisivel) {
            SelecionarOrdem(CBoxFormaRecebimento, -1);
            PintarFormaRecebimento(CBoxFormaRecebimento, false);
            GpBoxFormaRecebimento->show();
        }
    }
}

void TF_Atendimento::CkBoxCortesiaClick()
{
    Limpar_Recebimento();
    EdtReceberValor->setEnabled(!CkBoxCortesia->isChecked());
}

void TF_Atendimento::PnlBotaoReceberClick()
{
    TInicioRecebimento inicio;
    inicio.Retorno = CkBoxRetorno->isChecked();
    inicio.Paciente = TagDe(LblNomePaciente) != -1;
    inicio.Data_Selecionada = !BtnAbrir->isHidden();
    inicio.Convenio = TagDe(CBoxConvenio) > 0;
    inicio.Cortesia = CkBoxCortesia->isChecked();
    inicio.Valor = EdtReceberValor->text();
    const bool confirmado = FRecebimento.Confirmado;
    const TResultadoInicio r = FRecebimento.Iniciar(inicio, QDate::currentDate());
    if (!r.Aviso.isEmpty())
        Dialogos().Aviso(r.Aviso);
    if (!r.Resultado) {
        Dialogos().Aviso(r.Resultado.Mensagem);
        Focar(r.Resultado.Campo);
        return;
    }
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
    }
    LblAReceber->setText(Formatar_Valor(FRecebimento.Receber));
    Calcular_Valores();
    PnlReceber->adjustSize();
    PnlReceber->move(44, 327);
    PnlReceber->show();
    PnlReceber->raise();
    EdtReceberDinheiro->setFocus();
}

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
    FRecebimento.Definir(forma, Ler_Valor(edit->text()));
    Calcular_Valores();
}

void TF_Atendimento::Calcular_Valores()
{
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
    if (EdtReceberValor->text().trimmed().isEmpty())
        return;
    EdtDesconto->clear();
    LblDescontoAReceber->setText(EdtReceberValor->text());
    if (FRecebimento.Desconto > TMoeda())
        EdtDesconto->setText(Formatar_Valor(FRecebimento.Desconto));
    LblValorFinal->setText(Formatar_Valor(FRecebimento.Receber));
    PnlDesconto->adjustSize();
    PnlDesconto->move(PnlReceber->x() + 40, PnlReceber->y() + 60);
    PnlDesconto->show();
    PnlDesconto->raise();
    EdtDesconto->setFocus();
}

void TF_Atendimento::ConfirmarDesconto()
{
    FRecebimento.Confirmar_Desconto(Ler_Valor(EdtDesconto->text()));
    LblAReceber->setText(Formatar_Valor(FRecebimento.Receber));
    PnlDesconto->hide();
    Calcular_Valores();
}

void TF_Atendimento::PnlConfirmarClick()
{
    // An amount still being typed counts.
    for (TFormaValor f : {TFormaValor::Dinheiro, TFormaValor::C_Debito, TFormaValor::C_Credito, TFormaValor::Conta,
                          TFormaValor::Parcelado})
        FRecebimento.Definir(f, Ler_Valor(EditDe(f)->text()));
    FRecebimento.Vencimento_Parcelado = DataParcelado->date();
    Calcular_Valores();
    const TResultadoFinanceiro r = FBalcao.Confirmar(FRecebimento, TagDe(CBoxReceberCaixa));
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        Focar(r.Campo);
        return;
    }
    PnlBotaoReceber->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;font-weight:bold;}")
                                       .arg(FRecebimento.Confirmado ? CorReceberPago : CorReceberVazio));
    PnlBotaoReceber->setProperty("Cor", FRecebimento.Confirmado ? CorReceberPago : CorReceberVazio);
    PnlReceber->hide();
}

void TF_Atendimento::Limpar_Recebimento()
{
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
    CBoxViewConvenio->setProperty("Tag", ordem);
    if (!CBoxViewConvenio->isEnabled())
        return;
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
    if (FAtendimento == -1 || !CBoxViewConvenio->isEnabled())
        return;
    const TResultadoFinanceiro r = FBalcao.Gravar_Pagamento(FAtendimento, TagDe(CBoxViewConvenio),
                                                            TagDe(CBoxViewFormaRecebimento), EdtViewValor->text());
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    Carregar_Lista_Atendimentos();
    CBoxViewConvenio->setEnabled(false);
    CBoxViewFormaRecebimento->setEnabled(false);
    EdtViewValor->setEnabled(false);
}

// --- keys and mouse ------------------------------------------------------------------------

bool TF_Atendimento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if ((objeto == EdtCodProfissional || objeto == EdtCodPaciente)
            && (k->key() == Qt::Key_F11 || k->key() == Qt::Key_Down)) {
            if (objeto == EdtCodProfissional)
                BuscarProfissional();
            else
                BuscarPaciente();
            return true;
        }
        if (objeto == EdtCodProfissional && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (!EdtCodProfissional->text().isEmpty())
                EdtCodProfissionalExit();
            return true;
        }
        if (objeto == MmMotivoCancelamento) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Acao([this] { ConfirmarCancelamento(); });
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                PnlCancelarAtendimento->hide();
                return true;
            }
        }
        if (objeto == EdtDesconto && k->key() == Qt::Key_Escape) {
            PnlDesconto->hide();
            return true;
        }
        if (auto* e = qobject_cast<QLineEdit*>(objeto); e && e->property("Valor").toBool()) {
            const QString texto = k->text();
            if (k->key() == Qt::Key_Backspace || texto.isEmpty() || !texto.at(0).isPrint())
                return false;
            QString atual = e->text();
            if (e->hasSelectedText())
                atual.remove(e->selectionStart(), e->selectedText().size());
            const TTeclaValor t = Filtrar_Tecla_Valor(atual, texto.at(0));
            if (t.Bipe)
                QApplication::beep();
            if (t.Aceita)
                e->insert(QString(t.Caractere));
            return true;
        }
    } else if (evento->type() == QEvent::FocusIn) {
        // Typing over an amount replaces it ("0,00" would otherwise refuse more digits).
        if (auto* e = qobject_cast<QLineEdit*>(objeto); e && e->property("Valor").toBool())
            QTimer::singleShot(0, e, &QLineEdit::selectAll);
    } else if (evento->type() == QEvent::MouseButtonPress) {
        if (objeto == LblAviso_Atualizando_Tela) {
            Acao([this] {
                if (FData.isValid() && !GpBoxPacientesAgendados->isHidden()) {
                    Status(true);
                    Atualizar_Tela();
                }
            });
            return true;
        }
        if (objeto == PnlReceber) {
            FArrasto = static_cast<QMouseEvent*>(evento)->position().toPoint();
            return true;
        }
    } else if (evento->type() == QEvent::MouseMove && objeto == PnlReceber) {
        // The payment panel can be dragged out of the way.
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->buttons() & Qt::LeftButton)
            PnlReceber->move(PnlReceber->mapToParent(m->position().toPoint() - FArrasto));
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TF_Atendimento::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_R && (evento->modifiers() & Qt::ControlModifier) && FContexto.Principal
        && FContexto.Principal->AbrirRelatorios) {
        FContexto.Principal->AbrirRelatorios();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TF_Atendimento::changeEvent(QEvent* evento)
{
    // A minimized agenda leaves the taskbar; the main window's list brings it back.
    if (evento->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && FContexto.Principal)
        QMetaObject::invokeMethod(this, [this] { hide(); setWindowState(windowState() & ~Qt::WindowMinimized); },
                                  Qt::QueuedConnection);
    QWidget::changeEvent(evento);
}
