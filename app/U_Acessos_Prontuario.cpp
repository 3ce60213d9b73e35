/*
 * Shows the log of patient record accesses in a window restricted to administrators, filtered by
 * an optional patient code and a date range. The constructor builds the filter bar and a
 * nine-column grid and wires each button to its slot. Leaving the code field resolves the code to
 * the patient's Ordem, which is kept in the name label's Tag property. Buscar asks TLogAcesso for
 * the rows and fills both the grid text and FLinhas, which holds the typed values Exportar writes
 * to a spreadsheet. Printing, exporting and opening the exported file go through function objects
 * that are each checked before use.
 */
#include "U_Acessos_Prontuario.h"

#include "uLogAcesso.h"
#include "uParametrosSql.h"
#include "u_Principal.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include "uConfig.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QUrl>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QVBoxLayout>

TF_Acessos_Prontuario::TF_Acessos_Prontuario(TContexto& contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto)
{
    setObjectName(QStringLiteral("TF_Acessos_Prontuario"));
    setWindowTitle(QStringLiteral("Acessos ao Prontuário"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 560);
    // A user without the administrator flag is warned, and the constructor throws
    // TAbortoSilencioso before any widget is built.
    if (!FContexto.Sessao.FAdministrador) {
        Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
        throw TAbortoSilencioso();
    }
    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Paciente"), this));
    EdtCodPaciente = new QLineEdit(this);
    EdtCodPaciente->setObjectName(QStringLiteral("EdtCodPaciente"));
    // The validator accepts only whole numbers from 1 up, so the field holds either nothing or a
    // positive code.
    EdtCodPaciente->setValidator(new QIntValidator(1, 999999999, EdtCodPaciente));
    EdtCodPaciente->setMaximumWidth(90);
    EdtCodPaciente->setToolTip(QStringLiteral("Código do paciente; vazio: todos"));
    filtros->addWidget(EdtCodPaciente);
    LblNomePaciente = new QLabel(QStringLiteral("Todos os pacientes"), this);
    LblNomePaciente->setObjectName(QStringLiteral("LblNomePaciente"));
    // Tag holds the found patient's Ordem, and stays -1 while no patient is chosen.
    LblNomePaciente->setProperty("Tag", -1);
    LblNomePaciente->setMinimumWidth(280);
    filtros->addWidget(LblNomePaciente);
    filtros->addWidget(new QLabel(QStringLiteral("De"), this));
    // The range opens on the last month, up to today.
    DtInicial = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    DtInicial->setObjectName(QStringLiteral("DtInicial"));
    DtInicial->setCalendarPopup(true);
    DtInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    filtros->addWidget(DtInicial);
    filtros->addWidget(new QLabel(QStringLiteral("Até"), this));
    DtFinal = new QDateEdit(QDate::currentDate(), this);
    DtFinal->setObjectName(QStringLiteral("DtFinal"));
    DtFinal->setCalendarPopup(true);
    DtFinal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    filtros->addWidget(DtFinal);
    BtnBuscar = new QPushButton(QStringLiteral("BUSCAR"), this);
    BtnBuscar->setObjectName(QStringLiteral("BtnBuscar"));
    filtros->addWidget(BtnBuscar);
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    filtros->addWidget(BtnImprimir);
    BtnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    BtnExportar->setObjectName(QStringLiteral("BtnExportar"));
    filtros->addWidget(BtnExportar);
    filtros->addStretch();
    layout->addLayout(filtros);

    // Nine columns, matching the nine header labels and the nine texts Buscar writes for each row.
    GrdAcessos = new QTableWidget(0, 9, this);
    GrdAcessos->setObjectName(QStringLiteral("GrdAcessos"));
    GrdAcessos->setHorizontalHeaderLabels({QStringLiteral("Data/Hora"), QStringLiteral("Usuário"), QStringLiteral("Estação"),
                                           QStringLiteral("Código"), QStringLiteral("Paciente"), QStringLiteral("Ação"),
                                           QStringLiteral("Tela"), QStringLiteral("Consulta"),
                                           QStringLiteral("Gravado com atraso em")});
    GrdAcessos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdAcessos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdAcessos->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    GrdAcessos->verticalHeader()->hide();
    layout->addWidget(GrdAcessos);

    connect(EdtCodPaciente, &QLineEdit::editingFinished, this, &TF_Acessos_Prontuario::EdtCodPacienteExit);
    connect(BtnBuscar, &QPushButton::clicked, this, &TF_Acessos_Prontuario::Buscar);
    connect(BtnImprimir, &QPushButton::clicked, this, &TF_Acessos_Prontuario::Imprimir);
    connect(BtnExportar, &QPushButton::clicked, this, &TF_Acessos_Prontuario::Exportar);
    // Kept as a member function object; Exportar checks it before opening the file it wrote.
    AbrirArquivo = [](const QString& arquivo) { QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
}

void TF_Acessos_Prontuario::EdtCodPacienteExit()
{
    // Tag is reset first so a failed lookup never leaves the previous patient's Ordem behind.
    LblNomePaciente->setProperty("Tag", -1);
    const QString codigo = EdtCodPaciente->text().trimmed();
    if (codigo.isEmpty()) {
        LblNomePaciente->setText(QStringLiteral("Todos os pacientes"));
        return;
    }
    TConsulta q(FContexto.Conexao, QStringLiteral("SELECT Ordem, Nome FROM KV_Clinica_Paciente WHERE Codigo = :codigo"));
    q.Param(QStringLiteral("codigo"), codigo.toInt());
    // An unknown code blanks the label and leaves Tag at -1.
    if (!q.Abrir()) {
        LblNomePaciente->setText(QString());
        Dialogos().Aviso(QStringLiteral("Paciente não encontrado!"));
        return;
    }
    LblNomePaciente->setText(q.Texto(QStringLiteral("Nome")));
    LblNomePaciente->setProperty("Tag", q.Inteiro(QStringLiteral("Ordem")));
}

void TF_Acessos_Prontuario::Buscar()
{
    if (DtInicial->date() > DtFinal->date()) {
        Dialogos().Aviso(QStringLiteral("Data inicial maior que a final!"));
        return;
    }
    // A typed code that did not resolve is refused instead of running the search with a negative
    // Ordem.
    if (!EdtCodPaciente->text().trimmed().isEmpty() && OrdemPaciente() < 0) {
        Dialogos().Aviso(QStringLiteral("Paciente não encontrado!"));
        return;
    }
    QList<TLogAcesso::TAcesso> acessos;
    try {
        acessos = TLogAcesso::Consultar(FContexto.Conexao, OrdemPaciente(), DtInicial->date(), DtFinal->date());
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    GrdAcessos->setRowCount(int(acessos.size()));
    // FLinhas is rebuilt in the same order as the grid rows, so the export matches what is shown.
    FLinhas.clear();
    for (int i = 0; i < acessos.size(); ++i) {
        const auto& a = acessos[i];
        // The code tells apart patients of the same name.
        const QVariant codigo = a.CodigoPaciente > 0 ? QVariant(a.CodigoPaciente) : QVariant();
        // A row kept on the workstation while the server was away says when it arrived.
        const QVariant atraso = a.GravadoEm.isValid() ? QVariant(a.GravadoEm) : QVariant();
        // FLinhas keeps typed values (date-times, numbers, or null for an absent code,
        // consultation or late time), so the spreadsheet receives values rather than the formatted
        // grid text.
        FLinhas.append({a.DataHora, a.Usuario, a.Estacao, codigo, a.Paciente, a.Acao, a.Tela,
                        a.OrdemConsulta > 0 ? QVariant(a.OrdemConsulta) : QVariant(), atraso});
        const QStringList textos{a.DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), a.Usuario, a.Estacao,
                                 codigo.toString(), a.Paciente, a.Acao, a.Tela,
                                 a.OrdemConsulta > 0 ? QString::number(a.OrdemConsulta) : QString(),
                                 a.GravadoEm.isValid() ? a.GravadoEm.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString()};
        for (int c = 0; c < textos.size(); ++c)
            GrdAcessos->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
    GrdAcessos->resizeColumnsToContents();
    // Column 4, the patient, is set to stretch again after the columns are fitted to their
    // contents, so it takes the spare width.
    GrdAcessos->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
}

void TF_Acessos_Prontuario::Imprimir()
{
    TF_Principal* principal = FContexto.Principal;
    // A missing main window and an unset ImprimirRelatorio both end in the same notice.
    if (!principal || !principal->ImprimirRelatorio) {
        Dialogos().Aviso(QStringLiteral("Impressão não disponível nesta versão."));
        return;
    }
    principal->ImprimirRelatorio(QStringLiteral("App_Quelvora_Relatorios"), QStringLiteral("Acessos ao Prontuário"),
                                 {{QStringLiteral("Ordem_Paciente"), OrdemPaciente()},
                                  {QStringLiteral("Data_Inicial"), DtInicial->date()},
                                  {QStringLiteral("Data_Final"), DtFinal->date()}});
}

void TF_Acessos_Prontuario::Exportar()
{
    // Export reads FLinhas, so a search must have run and found rows.
    if (FLinhas.isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Nada para exportar: faça a busca primeiro."));
        return;
    }
    if (!ExportarPlanilha) {
        Dialogos().Aviso(QStringLiteral("Exportação não disponível nesta versão."));
        return;
    }
    QStringList colunas;
    for (int c = 0; c < GrdAcessos->columnCount(); ++c)
        colunas << GrdAcessos->horizontalHeaderItem(c)->text();
    // The file goes under RaizDados() with a yyyyMMdd_HHmmss timestamp, so exports made in
    // different seconds get different names.
    const QString arquivo = QDir(RaizDados()).filePath(QStringLiteral("Acessos_Prontuario_%1.xlsx")
                                                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
    // An empty returned string means success; any other text is the reason shown to the user.
    const QString erro = ExportarPlanilha(arquivo, colunas, FLinhas);
    if (!erro.isEmpty()) {
        Dialogos().Erro(QStringLiteral("Não foi possível exportar: ") + erro);
        return;
    }
    // The export is itself an access to the chosen patient's record.
    if (FContexto.Log && OrdemPaciente() > 0)
        FContexto.Log->Registrar(OrdemPaciente(), TLogAcesso::Exportar, QStringLiteral("Acessos ao Prontuário"));
    // The file is opened only after a successful export and, for a chosen patient, after the log
    // entry.
    if (AbrirArquivo)
        AbrirArquivo(arquivo);
}
