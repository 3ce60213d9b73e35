// The agenda window's professional and calendar panel: loading a professional, the
// month calendar, choosing a day, refreshing.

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

// Builds the professional box. The "Tag" values set here (-1 on the name label, 0 on both limit
// labels) are the same ones LimparProfissional restores, so a new panel and a cleared one hold
// equal values.
QWidget* TF_Atendimento::MontarProfissional()
{
    auto* box = Nomear(new QGroupBox(QStringLiteral("Profissional"), this), "GpBoxProfissional");
    auto* g = new QGridLayout(box);
    EdtCodProfissional = Nomear(new QLineEdit(box), "EdtCodProfissional");
    EdtCodProfissional->setPlaceholderText(QStringLiteral("Código"));
    EdtCodProfissional->setMaximumWidth(80);
    // Events of the edit also pass through this form's eventFilter before the edit handles them.
    EdtCodProfissional->installEventFilter(this);
    // Leaving the edit loads the professional when the code differs from the one loaded,
    // so passing through the field keeps the chosen day.
    connect(EdtCodProfissional, &QLineEdit::editingFinished, this, [this] {
        // "Carregado" holds the trimmed code that EdtCodProfissionalExit last loaded. With "12"
        // loaded, typing " 12 " trims to "12" and nothing reloads. "Recarregar", set when a user
        // window closes, forces a reload even for the same code.
        if (EdtCodProfissional->text().trimmed() != EdtCodProfissional->property("Carregado").toString()
            || EdtCodProfissional->property("Recarregar").toBool())
            EdtCodProfissionalExit();
    });
    ImgBuscarProfissional = Imagem(box, "ImgBuscarProfissional", QStringLiteral("Buscar Profissional"), QStringLiteral("Buscar"));
    connect(ImgBuscarProfissional, &QToolButton::clicked, this, [this] { BuscarProfissional(); });
    ImgNovoProfissional = Imagem(box, "ImgNovoProfissional", QStringLiteral("Novo Cadastro"), QStringLiteral("Novo"));
    connect(ImgNovoProfissional, &QToolButton::clicked, this, [this] { NovoProfissional(); });
    LblNomeProfissional = Nomear(new QLabel(box), "LblNomeProfissional");
    // EdtCodProfissionalExit replaces this -1 with the loaded professional's Ordem, and
    // LimparProfissional puts -1 back.
    LblNomeProfissional->setProperty("Tag", -1);
    QFont negrito = LblNomeProfissional->font();
    negrito.setBold(true);
    LblNomeProfissional->setFont(negrito);
    g->addWidget(EdtCodProfissional, 0, 0);
    g->addWidget(ImgBuscarProfissional, 0, 1);
    g->addWidget(ImgNovoProfissional, 0, 2);
    // The name spans columns 3 to 5. The stretch on column 5 below gives it the spare width.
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

// Builds the calendar panel: a header row of 7 weekday labels, a 6×7 grid of 42 day buttons, the
// month and year combos, and the chosen date and time labels. Each button carries three child
// labels. The arrays PnlBtn, LblBtn and the two warning-dot arrays share index 0..41, the same
// order Carregar_Calendario reads from FMes.Celulas.
QWidget* TF_Atendimento::MontarCalendario()
{
    PnlEscolherDias = Nomear(new QGroupBox(this), "PnlEscolherDias");
    auto* v = new QVBoxLayout(PnlEscolherDias);
    auto* g = new QGridLayout;
    g->setSpacing(2);
    // Header column i is painted from FDias.Cabecalhos[i] in EdtCodProfissionalExit, so the label
    // order must match that array.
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
    // Cell i goes to grid row 1 + i/7 and column i%7, below the header row. For example, i = 8
    // lands in row 2, column 1.
    for (int i = 0; i < 42; ++i) {
        auto* b = new QPushButton(PnlEscolherDias);
        b->setObjectName(QStringLiteral("PnlBtn%1").arg(i + 1));
        b->setFixedSize(52, 40);
        b->setFont(negrito);
        auto* total = new QLabel(b);
        total->setObjectName(QStringLiteral("LblBtn%1").arg(i + 1));
        total->setFont(negrito);
        total->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The three child labels are placed by hand inside the fixed 52×40 button: the total at
        // the top right, and the two dots side by side at x 30 and 40. A layout would not keep
        // this overlay.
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
        // i is captured by value and passed as i + 1, so EscolherDia gets a cell number from 1 to
        // 42 and subtracts 1 to index the arrays.
        connect(b, &QPushButton::clicked, this, [this, i] { EscolherDia(i + 1); });
        g->addWidget(b, 1 + i / 7, i % 7);
    }
    v->addLayout(g);
    auto* h = new QHBoxLayout;
    CBoxMes = Nomear(new QComboBox(PnlEscolherDias), "CBoxMes");
    CBoxMes->addItems(TCalendarioAgenda::NomesMeses());
    // Both combos start empty, so Carregar_Calendario returns early until EdtCodProfissionalExit
    // selects the current month and year.
    CBoxMes->setCurrentIndex(-1);
    CBoxAno = Nomear(new QComboBox(PnlEscolherDias), "CBoxAno");
    for (int a = 2021; a <= 2030; ++a)
        CBoxAno->addItem(QString::number(a));
    // The year list grows with the clock so the calendar keeps working after 2030.
    if (QDate::currentDate().year() > 2030)
        for (int a = 2031; a <= QDate::currentDate().year() + 1; ++a)
            CBoxAno->addItem(QString::number(a));
    // The year list only grows with the clock. A clock year before 2021 finds no entry and leaves
    // the year empty.
    CBoxAno->setCurrentIndex(-1);
    // The day lists keep showing (and refreshing) the day chosen before.
    connect(CBoxMes, &QComboBox::currentIndexChanged, this, [this] {
        BtnAbrir->hide();
        Lbl_Data_Agendado->clear();
        LblHorario->clear();
        Acao([this] { Carregar_Calendario(); });
    });
    // A year change only rebuilds the calendar. Unlike a month change, it keeps BtnAbrir, the date
    // and the time as they were.
    connect(CBoxAno, &QComboBox::currentIndexChanged, this, [this] { Acao([this] { Carregar_Calendario(); }); });
    h->addWidget(CBoxMes);
    h->addWidget(CBoxAno);
    v->addLayout(h);
    auto* d = new QHBoxLayout;
    // These placeholder texts stay visible until LimparProfissional clears them or EscolherDia
    // fills them.
    Lbl_Data_Agendado = Nomear(new QLabel(QStringLiteral("00/00/0000"), PnlEscolherDias), "Lbl_Data_Agendado");
    LblHorario = Nomear(new QLabel(QStringLiteral("00:00 - 00:00"), PnlEscolherDias), "LblHorario");
    Lbl_Data_Agendado->setFont(negrito);
    d->addWidget(Lbl_Data_Agendado);
    d->addStretch();
    d->addWidget(LblHorario);
    v->addLayout(d);
    return PnlEscolherDias;
}

// Undoes everything tied to a loaded professional: hides the patient list, BtnAbrir, the details
// and the calendar panel, restores the label tags, and empties FDias, FData and both list models.
// titulo becomes the window title. EdtCodProfissionalExit calls this before every query and again
// when no professional is found.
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
    // An invalid FData makes Atualizar skip Atualizar_Tela until a day is chosen again.
    FData = QDate();
    FModeloNormal->DefinirLinhas({});
    FModeloPrioridade->DefinirLinhas({});
    LimparSelecao();
    for (int i = 0; i < 7; ++i) {
        PnlDiaSemana[i]->setProperty("Tag", 0);
        PnlDiaSemana[i]->setToolTip(QString());
        // Headers must be reset here because EdtCodProfissionalExit repaints only the headers
        // whose Cor is not empty. Without this reset, an earlier professional's colours would stay
        // on the other days.
        PnlDiaSemana[i]->setStyleSheet(QStringLiteral("background:white;color:gray;font-weight:bold;"));
    }
    PnlEscolherDias->hide();
    Lbl_Data_Agendado->clear();
    LblHorario->clear();
    setWindowTitle(titulo);
}

// Loads the professional for the trimmed code. The code goes into "Carregado" and "Recarregar" is
// cleared first, so the editingFinished handler will not reload the same code. An empty code only
// clears the panel. Otherwise the panel is cleared, the professional is queried, and the labels
// and weekday headers are filled. The combos are then set to the current month and year and the
// calendar is built. The main window is told the resulting title in every case.
void TF_Atendimento::EdtCodProfissionalExit()
{
    Acao([this] {
        const QString codigo = EdtCodProfissional->text().trimmed();
        EdtCodProfissional->setProperty("Carregado", codigo);
        EdtCodProfissional->setProperty("Recarregar", false);
        // Reset before the query, so a TErroBanco caught below leaves this empty value in place
        // for the Encontrado test.
        FProfissional = TProfissionalAgenda();
        if (codigo.isEmpty()) {
            LimparProfissional(FProfissional.Titulo());
        } else {
            Status(true);
            // Clearing before the query means nothing from the previous professional survives a
            // failed or empty lookup.
            LimparProfissional(QStringLiteral("Atendimento - Selecione um profissional"));
            try {
                FProfissional = FCalendario.CarregarProfissional(codigo);
            } catch (const TErroBanco& e) {
                // Only TErroBanco is caught. After the message, the flow goes on to the Encontrado
                // test with the value reset above.
                Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
            }
            if (!FProfissional.Encontrado()) {
                LimparProfissional(FProfissional.Titulo());
            } else {
                LblNomeProfissional->setText(FProfissional.Nome);
                LblNomeProfissional->setProperty("Tag", FProfissional.Ordem);
                // The receive field is pre-filled with this professional's consultation value.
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
                    // A day without a colour keeps the white and gray look that LimparProfissional
                    // set.
                    if (c.Cor.isEmpty())
                        continue;
                    QColor cor = TCorUnidade::DeTexto(c.Cor);
                    // A colour text that TCorUnidade cannot read falls back to a white background.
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
                        // The blockers keep the combos' currentIndexChanged lambdas from running
                        // on each setCurrentIndex. Without them the calendar would be built once
                        // with the old year and once again, and the month lambda would hide
                        // BtnAbrir. The one explicit Carregar_Calendario below replaces both.
                        const QSignalBlocker a(CBoxMes), b(CBoxAno);
                        CBoxMes->setCurrentIndex(hoje.month() - 1);
                        CBoxAno->setCurrentIndex(CBoxAno->findText(QString::number(hoje.year())));
                    }
                    Carregar_Calendario();
                }
            }
        }
        Status(false);
        // The title is passed on even when the code was empty or not found, so the main window's
        // entry for this form matches windowTitle().
        if (FContexto.Principal)
            FContexto.Principal->EditarInstancia(FFormID, windowTitle());
    });
}

// Rebuilds all 42 buttons from FMes, which MontarMes builds from the professional, FDias, the year
// and the month. Returns without change while a combo is empty or no professional is found. The
// month number comes from the combo text through MesDoNome, and the year from parsing its text.
void TF_Atendimento::Carregar_Calendario()
{
    if (CBoxMes->currentIndex() < 0 || CBoxAno->currentIndex() < 0 || !FProfissional.Encontrado())
        return;
    const int mes = TCalendarioAgenda::MesDoNome(CBoxMes->currentText());
    const int ano = CBoxAno->currentText().toInt();
    FMes = FCalendario.MontarMes(FProfissional, FDias, ano, mes);
    // Cells with Dia 0 are white. Disabled days use the palette's button colour. Enabled days use
    // their unit colour, or white if it cannot be read. For example, Dia 5 disabled gets the
    // button face, and Dia 5 enabled with a valid Cor gets that colour.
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
        // A full stylesheet is set on every pass, so no colour from the previous month stays on a
        // button.
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;font-weight:bold;text-align:left;"
                                        "border:1px solid #B0B0B0;padding-left:2px;}")
                             .arg(fundo));
        // The day total shows only when MostrarTotal is set, in red when TotalVermelho is set and
        // black otherwise.
        LblBtn[i]->setVisible(c.MostrarTotal);
        LblBtn[i]->setText(c.MostrarTotal ? QString::number(c.Total()) : QString());
        LblBtn[i]->setStyleSheet(c.TotalVermelho ? QStringLiteral("color:red;") : QStringLiteral("color:black;"));
        // Sets a dot label's visibility, tooltip, colour and font size in points. tamanho comes
        // from the cell, so each dot's size varies per day.
        auto ponto = [](QLabel* l, bool mostrar, int tamanho, const QString& dica, const char* cor) {
            l->setVisible(mostrar);
            l->setToolTip(dica);
            l->setStyleSheet(QStringLiteral("color:%1;font-size:%2pt;font-weight:bold;").arg(QLatin1String(cor)).arg(tamanho));
        };
        // Each of the two warnings has its own fixed colour, so the normal and retorno dots can be
        // told apart.
        ponto(LblAvisoNormalAtingido[i], c.MostrarPontoNormal, c.TamanhoPontoNormal, c.DicaNormal, "#8000FF");
        ponto(LblAvisoRetornoAtingido[i], c.MostrarPontoRetorno, c.TamanhoPontoRetorno, c.DicaRetorno, "#B0B000");
    }
}

// numeroCelula is 1-based, as passed by the button lambdas.
void TF_Atendimento::EscolherDia(int numeroCelula)
{
    Acao([&] {
        // Numbers outside 1..42 and disabled buttons do nothing. For example, 43 returns at once,
        // and so does a cell disabled by the last refresh.
        if (numeroCelula < 1 || numeroCelula > 42 || !PnlBtn[numeroCelula - 1]->isEnabled())
            return;
        const QDate dia = FMes.Data(numeroCelula);
        // A cell that FMes gives no valid date for is ignored.
        if (!dia.isValid())
            return;
        Status(true);
        BtnAbrir->hide();
        LimparSelecao();
        GpBoxPacientesAgendados->show();
        // FData is set before Atualizar_Tela runs. Atualizar later tests FData to decide whether
        // to refresh the list.
        FData = dia;
        Lbl_Data_Agendado->setText(dia.toString(QStringLiteral("dd/MM/yyyy")));
        // Both counters start at 0 before Atualizar_Tela refreshes the list.
        LblAgendados->setText(QStringLiteral("0"));
        LblPresentes->setText(QStringLiteral("0"));
        ImgMotivoCancelamento->hide();
        Atualizar_Tela();
        const QString horario = FCalendario.Horario(FProfissional.Ordem, dia);
        LblHorario->setText(horario);
        // BtnAbrir appears only when the session has a user unit and PodeAgendar allows the day.
        // Otherwise it stays hidden from the hide() above.
        if (!FContexto.Sessao.FOrdem_Unidade_Usuario.isEmpty()) {
            BtnAbrir->setVisible(FCalendario.PodeAgendar(FDias, dia));
            PgCtrlDetalhes->setCurrentIndex(0);
        }
        Status(false);
    });
}

// Does nothing while the calendar panel is hidden. Otherwise it rebuilds the calendar, and
// refreshes the day's list only when that list is showing and FData is valid.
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

// Opens TF_Users as an application-modal top-level window that is deleted on close. show() returns
// at once, so the only follow-up is the destroyed handler.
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

// Needs the session's user-registration permission and warns otherwise. Unlike the search window,
// this one opens without modality. When it closes, "Recarregar" makes leaving the edit reload even
// the same code.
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
