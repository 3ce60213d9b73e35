/*
 * Tests the default templates kept by TArmazemRelatorios and the documents they print.
 * initTestCase seeds a small clinic: a unit, a professional, patients, a consultation with its
 * prescriptions, cash movements, accounts and access logs, plus rows for another unit and
 * cancelled or deferred records that must be left out. The ids later tests need are kept in the
 * F-prefixed fields. criadosUmaVez and padroesNovosEAtualizados change stored templates, Preparar
 * the store again, check that only missing or outdated defaults are written, and then write the
 * defaults back. imprimeDocumento prints each default through RenderizarRelatorioPdf and checks
 * the PDF text for phrases that must appear and phrases that must not.
 */
#include "platform/rtf/uRtf.h"
#include "reports/uModelosPadrao.h"
#include "reports/uMotorRelatorio.h"
#include "uFixtureRelatorios.h"

#include <QTextDocument>
#include <QtTest>

// The default templates: created once, never over a user's, and each one prints a real
// document from a small clinic's data.
class TstPadroes : public QObject {
    Q_OBJECT
    TFixtureRelatorios F;
    // Ids returned by F.Inserir in initTestCase and used as report parameters in later tests; zero
    // until then.
    int FConsulta = 0, FPrescricao1 = 0, FPrescricao2 = 0, FProfissional = 0, FContaBaixada = 0;

    // Converts HTML to RTF bytes, the form prescriptions are stored in.
    static QByteArray Rtf(const QString& html)
    {
        QTextDocument d;
        d.setHtml(html);
        return TRtf::Escrever(&d);
    }
    // Counts every item row whose folder has that name, with no filter on any other item column.
    int Itens(const QString& pasta)
    {
        return F.Valor(QStringLiteral("SELECT COUNT(*) FROM rb_item I INNER JOIN rb_folder P ON P.folder_id = I.folder_id"
                                      " WHERE P.folder_name = :p"), {{QStringLiteral("p"), pasta}}).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        // Dates are relative to today so the daily, period and monthly reports find the seeded
        // rows.
        const QDate hoje = QDate::currentDate();
        const int unidade = F.Inserir(QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome, Fone) VALUES ('Clínica Vida Plena', '(11) 3456-7890')"));
        const int especialidade = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES (1, 'Cardiologia')"));
        FProfissional = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Nome, Senha, CRM, Ordem_Especialidade, Ordem_Unidade_Atendimento)"
                                                 " VALUES (5, 'Dra. Helena Maranhão', 'x', '123456-SP', :e, :u)"),
                                  {{QStringLiteral("e"), especialidade}, {QStringLiteral("u"), unidade}});
        // Born on the first of the current month in 1980, so this month's birthday report lists
        // him.
        const int paciente = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome, Data_Nascimento, Fone, Endereco, Numero, Cidade, Estado)"
                                                      " VALUES (10, 'JOSÉ DA SILVA ARAÚJO', :n, '(11) 98888-7777', 'Rua das Acácias', '45', 'São Paulo', 'SP')"),
                                       {{QStringLiteral("n"), QDateTime(QDate(1980, hoje.month(), 1), QTime(0, 0))}});
        // Has no birth date, so she must never be counted as a birthday; she is also the second
        // name on the day's list.
        F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome, Fone) VALUES (11, 'MARIA APARECIDA SOUZA', '(11) 97777-1111')"));
        const int convenio = F.Inserir(QStringLiteral("INSERT INTO KV_Convenios (Codigo, Nome) VALUES (1, 'Unimed')"));
        // Today's consultation with arrival, start and end times and a value of 15000 cents, shown
        // as R$ 150,00 on the receipt and in the professional's total.
        FConsulta = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional, Posicao, Hora_Chagada,"
                                             " Hora_Inicio, Hora_Fim, Ordem_Convenio, Valor)"
                                             " VALUES (:d, :p, :m, 1, '08:10:00', '08:30:00', '08:50:00', :c, :v)"),
                              {{QStringLiteral("d"), QDateTime(hoje, QTime(0, 0))}, {QStringLiteral("p"), paciente},
                               {QStringLiteral("m"), FProfissional}, {QStringLiteral("c"), convenio},
                               {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(15000))}});
        // Two active prescriptions; Modelo1 with all prints both, while the Modelo2 row selects
        // only the second.
        FPrescricao1 = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta_Prescricao (Ordem_Consulta, Codigo, Prescricao) VALUES (:c, 1, :p)"),
                                 {{QStringLiteral("c"), FConsulta},
                                  {QStringLiteral("p"), Rtf(QStringLiteral("<p><b>Uso oral</b></p><p>1. Losartana potássica 50 mg ------ 30 comprimidos</p>"
                                                                           "<p>Tomar 1 comprimido pela manhã.</p>"))}});
        FPrescricao2 = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta_Prescricao (Ordem_Consulta, Codigo, Prescricao) VALUES (:c, 2, :p)"),
                                 {{QStringLiteral("c"), FConsulta},
                                  {QStringLiteral("p"), Rtf(QStringLiteral("<p>2. Clonazepam 2 mg ------ 30 comprimidos</p><p>Tomar 1 comprimido à noite.</p>"))}});
        // A cancelled prescription never prints.
        F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta_Prescricao (Ordem_Consulta, Codigo, Prescricao, Motivo_Cancelamento, Data_Hora_Cancelamento)"
                                 " VALUES (:c, 3, :p, 'ERRO', :d)"),
                  {{QStringLiteral("c"), FConsulta}, {QStringLiteral("p"), Rtf(QStringLiteral("<p>Dipirona cancelada</p>"))},
                   {QStringLiteral("d"), QDateTime::currentDateTime()}});
        // Someone waiting in the same day's list.
        F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional, Prioridade)"
                                 " VALUES (:d, (SELECT Ordem FROM KV_Clinica_Paciente WHERE Codigo = 11), :m, 1)"),
                  {{QStringLiteral("d"), QDateTime(hoje, QTime(0, 0))}, {QStringLiteral("m"), FProfissional}});
        // Cash register code 3, which the Caixa parameter "3" selects in the cash report.
        const int caixa = F.Inserir(QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome) VALUES (:u, 3, 'CAIXA RECEPÇÃO')"),
                                    {{QStringLiteral("u"), unidade}});
        // 123456 and -2000 cents give the expected balance of R$ 1.214,56 (1.234,56 minus 20,00).
        for (const auto& [descricao, centavos] : {std::pair{"CONSULTA JOSÉ", 123456}, std::pair{"SANGRIA", -2000}})
            F.Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Tipo_Movimento, Descricao, Dinheiro, Data)"
                                      " VALUES (:u, :c, 'REC', :d, :v, :data)"),
                       {{QStringLiteral("u"), unidade}, {QStringLiteral("c"), caixa}, {QStringLiteral("d"), QString::fromUtf8(descricao)},
                        {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(centavos))},
                        {QStringLiteral("data"), QDateTime(hoje, QTime(9, 15))}});
        // Receivable of 98765 cents, instalment 2 of 3, expected as "2/3" and as the unit's total
        // of R$ 987,65.
        F.Executar(QStringLiteral("INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Filial, Ordem_Cli_For, Ordem_Categoria, Descricao,"
                                  " Ordem_Usuario_Gravou, Ordem_Usuario_Alterou, Data_Emissao, Data_Vencimento, Valor_Base, Parcela_Numero, Parcela_Total)"
                                  " VALUES ('R', :u, :p, 1, 'TRATAMENTO CARDIOLÓGICO', 1, 1, :d, :d, :v, 2, 3)"),
                   {{QStringLiteral("u"), unidade}, {QStringLiteral("p"), paciente}, {QStringLiteral("d"), QDateTime(hoje, QTime(0, 0))},
                    {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(98765))}});
        // Access log naming this consultation, shown as station CONSULTORIO-2 in the access
        // report.
        F.Executar(QStringLiteral("INSERT INTO KV_Log_Acesso (Ordem_Usuario, Estacao, Ordem_Paciente, Acao, Tela, Ordem_Consulta)"
                                  " VALUES (-1, 'CONSULTORIO-2', :p, 'Imprimir', 'App_Quelvora/Modelo1', :c)"),
                   {{QStringLiteral("p"), paciente}, {QStringLiteral("c"), FConsulta}});
        // Another patient of the same name: a group of its own in the access report.
        const int homonimo = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (12, 'JOSÉ DA SILVA ARAÚJO')"));
        F.Executar(QStringLiteral("INSERT INTO KV_Log_Acesso (Ordem_Usuario, Estacao, Ordem_Paciente, Acao, Tela)"
                                  " VALUES (-1, 'RECEPCAO-1', :p, 'Abrir', 'Cadastro de Pacientes')"),
                   {{QStringLiteral("p"), homonimo}});
        // A deferred amount is no money received; another unit's money is not this unit's.
        F.Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Tipo_Movimento, Descricao, Dinheiro,"
                                  " Parcelamento, Data) VALUES (:u, :c, 'REC', 'PARCELA JOSÉ', 0, :v, :data)"),
                   {{QStringLiteral("u"), unidade}, {QStringLiteral("c"), caixa},
                    {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(30000))},
                    {QStringLiteral("data"), QDateTime(hoje, QTime(9, 30))}});
        // A second unit whose cash movement must not appear in the first unit's cash report.
        const int norte = F.Inserir(QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome) VALUES ('Unidade Norte')"));
        const int caixaNorte = F.Inserir(QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome) VALUES (:u, 3, 'CAIXA NORTE')"),
                                         {{QStringLiteral("u"), norte}});
        F.Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Tipo_Movimento, Descricao, Dinheiro, Data)"
                                  " VALUES (:u, :c, 'REC', 'RECEBIDO NO NORTE', :v, :data)"),
                   {{QStringLiteral("u"), norte}, {QStringLiteral("c"), caixaNorte},
                    {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(5000))}, {QStringLiteral("data"), QDateTime(hoje, QTime(10, 0))}});
        // 1000 cents in the second unit raise the all-units total to R$ 997,65 and must not show
        // in the single-unit run.
        F.Executar(QStringLiteral("INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Filial, Ordem_Cli_For, Ordem_Categoria, Descricao,"
                                  " Ordem_Usuario_Gravou, Ordem_Usuario_Alterou, Data_Emissao, Data_Vencimento, Valor_Base, Parcela_Numero, Parcela_Total)"
                                  " VALUES ('R', :u, :p, 1, 'CONTA DO NORTE', 1, 1, :d, :d, :v, 1, 1)"),
                   {{QStringLiteral("u"), norte}, {QStringLiteral("p"), paciente}, {QStringLiteral("d"), QDateTime(hoje, QTime(0, 0))},
                    {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(1000))}});
        // A settled account, for its receipt.
        FContaBaixada = F.Inserir(QStringLiteral(
            "INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Filial, Ordem_Cli_For, Ordem_Categoria, Descricao,"
            " Ordem_Usuario_Gravou, Ordem_Usuario_Alterou, Data_Emissao, Data_Vencimento, Valor_Base, Valor_Desconto,"
            " Data_Pagamento, Ordem_Caixa_Pgamento, Valor_Dinheiro, Valor_Debito, Valor_Parcelado, Valor_Parcelado_Vencimento)"
            " VALUES ('R', :u, :p, 1, 'LIMPEZA DENTAL', 1, 1, :d, :d, :v, :desc, :d, :c, :din, :deb, :parc, :d)"),
            {{QStringLiteral("u"), unidade}, {QStringLiteral("p"), paciente}, {QStringLiteral("d"), QDateTime(hoje, QTime(11, 0))},
             {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(20000))},
             {QStringLiteral("desc"), QVariant::fromValue(TMoeda::DeCentavos(2000))}, {QStringLiteral("c"), caixa},
             {QStringLiteral("din"), QVariant::fromValue(TMoeda::DeCentavos(10000))},
             {QStringLiteral("deb"), QVariant::fromValue(TMoeda::DeCentavos(3000))},
             {QStringLiteral("parc"), QVariant::fromValue(TMoeda::DeCentavos(5000))}});
    }

    // Preparing again (the explorer opened twice) adds no folder and no template, and a
    // folder that already has a template of the user's gets none of the defaults.
    void criadosUmaVez()
    {
        // Starts with 3, 2 and 6 items in the three folders before anything is changed.
        TArmazemRelatorios armazem(F.C());
        QCOMPARE(Itens(TArmazemRelatorios::PastaPrincipal), 3);
        QCOMPARE(Itens(TArmazemRelatorios::PastaAtendimento), 2);
        QCOMPARE(Itens(TArmazemRelatorios::PastaRelatorios), 6);
        const auto modelo1 = armazem.ItemPorNome(TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"));
        QVERIFY(modelo1);
        // A default-constructed TModeloPadrao's template stands for one the user wrote over
        // Modelo1.
        armazem.Gravar(modelo1->Id, TModeloPadrao{}.Modelo.ParaBytes());
        // Preparing twice must still leave three folders and three main items, with the user's
        // template kept.
        armazem.Preparar(QDateTime::currentDateTime());
        armazem.Preparar(QDateTime::currentDateTime());
        QCOMPARE(F.Valor(QStringLiteral("SELECT COUNT(*) FROM rb_folder")).toInt(), 3);
        QCOMPARE(Itens(TArmazemRelatorios::PastaPrincipal), 3);
        QCOMPARE(armazem.Template(modelo1->Id), TModeloPadrao{}.Modelo.ParaBytes());
        // Writes back the folder's first default so imprimeDocumento prints the standard Modelo1.
        armazem.Gravar(modelo1->Id, ModelosPadrao(TArmazemRelatorios::PastaPrincipal).value(0).Modelo.ParaBytes());

        // A deleted template still counts: the folder is not refilled.
        const int pasta = *armazem.Pasta(TArmazemRelatorios::PastaRelatorios);
        // Deletes every template in the folder through Excluir rather than removing the rows.
        for (const auto& item : armazem.Itens(pasta))
            armazem.Excluir(item.Id);
        armazem.Preparar(QDateTime::currentDateTime());
        // After Preparar the listing with false is still empty, while the plain listing still
        // returns items whose template is empty, so deleted items block refilling.
        QCOMPARE(armazem.Itens(pasta, false).size(), 0);
        QVERIFY(armazem.Template(armazem.Itens(pasta).value(0).Id).isEmpty());
        // Restoring each item returns all six to the listing with false.
        for (const auto& item : armazem.Itens(pasta))
            armazem.Restaurar(item.Id);
        QCOMPARE(armazem.Itens(pasta, false).size(), 6);
    }

    // A folder that already has templates gets a default of a name it lacks (a new
    // version's); a default stored as an earlier version wrote it is brought up to date,
    // one a user changed is not.
    void padroesNovosEAtualizados()
    {
        TArmazemRelatorios armazem(F.C());
        const auto recibo = armazem.ItemPorNome(TArmazemRelatorios::PastaRelatorios, QStringLiteral("Recibo de Baixa"));
        QVERIFY(recibo);
        // Removes the receipt's row outright, so the folder lacks a default of that name and
        // Preparar must add it back.
        F.Executar(QStringLiteral("DELETE FROM rb_item WHERE item_id = :i"), {{QStringLiteral("i"), recibo->Id}});
        const auto movimento = armazem.ItemPorNome(TArmazemRelatorios::PastaRelatorios, QStringLiteral("Movimento de Caixa"));
        QVERIFY(movimento);
        // A template the user wrote over the cash report must be left alone, and
        // ModeloPadraoAnterior must not take it for an earlier default.
        const QByteArray deUsuario = TModeloPadrao{}.Modelo.ParaBytes();
        armazem.Gravar(movimento->Id, deUsuario);
        armazem.Preparar(QDateTime::currentDateTime());
        QVERIFY(armazem.ItemPorNome(TArmazemRelatorios::PastaRelatorios, QStringLiteral("Recibo de Baixa")));
        QCOMPARE(armazem.Template(movimento->Id), deUsuario);
        QVERIFY(!ModeloPadraoAnterior(QStringLiteral("Movimento de Caixa"), deUsuario));
        // Writes back the first default of the reports folder so the cash report prints its
        // standard form below.
        armazem.Gravar(movimento->Id, ModelosPadrao(TArmazemRelatorios::PastaRelatorios).value(0).Modelo.ParaBytes());
    }

    void imprimeDocumento_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QVariantMap>("parametros");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // Dates as the reports print them: dd/MM/yyyy, and long form in Brazilian Portuguese.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString extenso = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDate::currentDate(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
        // Header lines expected on each prescription template.
        const QStringList comuns{QStringLiteral("CLÍNICA VIDA PLENA"), QStringLiteral("(11) 3456-7890"), QStringLiteral("JOSÉ DA SILVA ARAÚJO"),
                                 QStringLiteral("Dra. Helena Maranhão"), QStringLiteral("CRM 123456-SP"), QStringLiteral("Cardiologia")};
        // Values are strings here; Ordem_Prescricao "0" with "todas" in the row name prints both
        // active prescriptions.
        const QVariantMap todas{{QStringLiteral("Ordem_Consulta"), QString::number(FConsulta)}, {QStringLiteral("Ordem_Prescricao"), QStringLiteral("0")}};
        QTest::newRow("Modelo1 todas")
            << TArmazemRelatorios::PastaPrincipal << QStringLiteral("Modelo1") << todas
            << comuns + QStringList{QStringLiteral("RECEITUÁRIO"), QStringLiteral("Uso oral"), QStringLiteral("Losartana potássica 50 mg"),
                                    QStringLiteral("Clonazepam 2 mg"), extenso}
            << QStringList{QStringLiteral("Dipirona")};
        // Choosing the second prescription keeps out the first and the long-form date.
        QTest::newRow("Modelo2 só a escolhida")
            << TArmazemRelatorios::PastaPrincipal << QStringLiteral("Modelo2")
            << QVariantMap{{QStringLiteral("Ordem_Consulta"), FConsulta}, {QStringLiteral("Ordem_Prescricao"), FPrescricao2}}
            << comuns + QStringList{QStringLiteral("Clonazepam 2 mg")}
            << QStringList{QStringLiteral("Losartana"), extenso, QStringLiteral("Dipirona")};
        QTest::newRow("controle especial")
            << TArmazemRelatorios::PastaPrincipal << QStringLiteral("Receituário de Controle Especial")
            << QVariantMap{{QStringLiteral("Ordem_Consulta"), FConsulta}, {QStringLiteral("Ordem_Prescricao"), FPrescricao2}}
            << QStringList{QStringLiteral("RECEITUÁRIO DE CONTROLE ESPECIAL"), QStringLiteral("1ª via - Farmácia"), QStringLiteral("2ª via - Paciente"),
                           QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), QStringLiteral("IDENTIFICAÇÃO DO COMPRADOR"),
                           QStringLiteral("IDENTIFICAÇÃO DO FORNECEDOR"), QStringLiteral("Clonazepam 2 mg"), QStringLiteral("JOSÉ DA SILVA ARAÚJO"),
                           QStringLiteral("Rua das Acácias, 45")}
            << QStringList{QStringLiteral("Losartana")};
        // Parameters as the scheduling screen passes them: an appointment, with professional and
        // patient left empty.
        const QVariantMap agenda{{QStringLiteral("Ordem_Usuario"), QStringLiteral("1")}, {QStringLiteral("Codigo_Usuario"), QStringLiteral("1")},
                                 {QStringLiteral("Nome_Usuario"), QStringLiteral("RECEPÇÃO")}, {QStringLiteral("Nome_Micro"), QStringLiteral("PC1")},
                                 {QStringLiteral("Ordem_Atendimento"), QString::number(FConsulta)},
                                 {QStringLiteral("Ordem_Profissional"), QString()}, {QStringLiteral("Ordem_Paciente"), QString()}};
        // The day's list with a professional and a date; both patients appear with their lists and
        // the total of 2.
        QVariantMap dia = agenda;
        dia.insert(QStringLiteral("Ordem_Profissional"), QString::number(FProfissional));
        dia.insert(QStringLiteral("Data"), hoje);
        QTest::newRow("lista do dia")
            << TArmazemRelatorios::PastaAtendimento << QStringLiteral("Lista de Atendimentos do Dia") << dia
            << QStringList{QStringLiteral("Lista de Atendimentos do Dia"), QStringLiteral("Dra. Helena Maranhão"), hoje,
                           QStringLiteral("JOSÉ DA SILVA ARAÚJO"), QStringLiteral("MARIA APARECIDA SOUZA"), QStringLiteral("Lista normal"),
                           QStringLiteral("Lista prioritária"), QStringLiteral("Atendido"), QStringLiteral("Unimed"), QStringLiteral("08:10"),
                           QStringLiteral("Total de pacientes no dia: 2")}
            << QStringList{};
        // Given only the appointment, the list still finds both patients of that day.
        QTest::newRow("lista do dia pelo agendamento")
            << TArmazemRelatorios::PastaAtendimento << QStringLiteral("Lista de Atendimentos do Dia") << agenda
            << QStringList{QStringLiteral("JOSÉ DA SILVA ARAÚJO"), QStringLiteral("MARIA APARECIDA SOUZA")} << QStringList{};
        QTest::newRow("comprovante")
            << TArmazemRelatorios::PastaAtendimento << QStringLiteral("Comprovante de Agendamento") << agenda
            << QStringList{QStringLiteral("COMPROVANTE DE AGENDAMENTO"), QStringLiteral("JOSÉ DA SILVA ARAÚJO"), QStringLiteral("R$ 150,00"),
                           QStringLiteral("Dra. Helena Maranhão"), QStringLiteral("CLÍNICA VIDA PLENA"), QStringLiteral("Unimed")}
            << QStringList{};
        // Parameters common to the management reports: the user's unit and the user.
        const QVariantMap sessao{{QStringLiteral("Ordem_Unidade_Usuario"), QStringLiteral("1")}, {QStringLiteral("Nome_Unidade"), QStringLiteral("Clínica Vida Plena")},
                                 {QStringLiteral("Ordem_Usuario"), QStringLiteral("1")}, {QStringLiteral("Codigo_Usuario"), QStringLiteral("1")}};
        QVariantMap periodo = sessao;
        periodo.insert(QStringLiteral("Data_Inicial"), hoje);
        periodo.insert(QStringLiteral("Data_Final"), hoje);
        QVariantMap caixa = periodo;
        caixa.insert(QStringLiteral("Caixa"), QStringLiteral("3"));
        QTest::newRow("movimento de caixa")
            << TArmazemRelatorios::PastaRelatorios << QStringLiteral("Movimento de Caixa") << caixa
            << QStringList{QStringLiteral("Movimento de Caixa"), QStringLiteral("CONSULTA JOSÉ"), QStringLiteral("1.234,56"), QStringLiteral("SANGRIA"),
                           QStringLiteral("-20,00"), QStringLiteral("Saldo do período: R$ 1.214,56"), QStringLiteral("09:15"),
                           QStringLiteral("PARCELA JOSÉ"), QStringLiteral("A prazo (não recebido, fora do saldo): R$ 300,00"),
                           QStringLiteral("Clínica Vida Plena")}
            << QStringList{QStringLiteral("RECEBIDO NO NORTE")};
        QTest::newRow("contas a receber")
            << TArmazemRelatorios::PastaRelatorios << QStringLiteral("Contas a Receber por Vencimento") << periodo
            << QStringList{QStringLiteral("TRATAMENTO CARDIOLÓGICO"), QStringLiteral("JOSÉ DA SILVA ARAÚJO"), QStringLiteral("2/3"),
                           QStringLiteral("Total a receber no período: R$ 987,65"), QStringLiteral("Clínica Vida Plena")}
            << QStringList{QStringLiteral("CONTA DO NORTE"), QStringLiteral("Todas as unidades")};
        QVariantMap todasUnidades = periodo;
        // "0" for the unit brings in the second unit's account and the "Todas as unidades" label.
        todasUnidades.insert(QStringLiteral("Ordem_Unidade_Usuario"), QStringLiteral("0"));
        QTest::newRow("contas a receber de todas as unidades")
            << TArmazemRelatorios::PastaRelatorios << QStringLiteral("Contas a Receber por Vencimento") << todasUnidades
            << QStringList{QStringLiteral("TRATAMENTO CARDIOLÓGICO"), QStringLiteral("CONTA DO NORTE"), QStringLiteral("Todas as unidades"),
                           QStringLiteral("Total a receber no período: R$ 997,65")}
            << QStringList{};
        QTest::newRow("recibo de baixa")
            << TArmazemRelatorios::PastaRelatorios << QStringLiteral("Recibo de Baixa")
            << QVariantMap{{QStringLiteral("Ordem_Conta"), FContaBaixada}, {QStringLiteral("Nome_Usuario"), QStringLiteral("RECEPÇÃO")}}
            << QStringList{QStringLiteral("RECIBO Nº"), QStringLiteral("Recebemos de JOSÉ DA SILVA ARAÚJO"), QStringLiteral("R$ 130,00"),
                           QStringLiteral("LIMPEZA DENTAL"), QStringLiteral("R$ 180,00"), QStringLiteral("R$ 50,00"),
                           QStringLiteral("CAIXA RECEPÇÃO"), QStringLiteral("RECEPÇÃO")}
            << QStringList{QStringLiteral("Pagamos a")};
        // Two consultations but one valued, so the total is R$ 150,00.
        QTest::newRow("consultas por profissional")
            << TArmazemRelatorios::PastaRelatorios << QStringLiteral("Consultas por Profissional") << periodo
            << QStringList{QStringLiteral("Dra. Helena Maranhão"), QStringLiteral("JOSÉ DA SILVA ARAÚJO"), QStringLiteral("Atendida"),
                           QStringLiteral("Total: 2 consultas · R$ 150,00")}
            << QStringList{};
        QVariantMap mes = sessao;
        mes.insert(QStringLiteral("Mes"), QString::number(QDate::currentDate().month()));
        QTest::newRow("aniversariantes")
            << TArmazemRelatorios::PastaRelatorios << QStringLiteral("Aniversariantes do Mês") << mes
            << QStringList{QStringLiteral("JOSÉ DA SILVA ARAÚJO"), QStringLiteral("01/%1/1980").arg(QDate::currentDate().month(), 2, 10, QLatin1Char('0')),
                           QStringLiteral("1 aniversariantes")}
            << QStringList{QStringLiteral("MARIA APARECIDA")};
        QVariantMap acessos = periodo;
        // Ordem_Paciente -1, with both patients who have log rows expected and the patient without
        // one absent.
        acessos.insert(QStringLiteral("Ordem_Paciente"), -1);
        QTest::newRow("acessos ao prontuário")
            << TArmazemRelatorios::PastaRelatorios << QStringLiteral("Acessos ao Prontuário") << acessos
            << QStringList{QStringLiteral("Acessos ao Prontuário"), QStringLiteral("Paciente: 10 - JOSÉ DA SILVA ARAÚJO"),
                           QStringLiteral("Paciente: 12 - JOSÉ DA SILVA ARAÚJO"), QStringLiteral("CONSULTORIO-2"),
                           QStringLiteral("RECEPCAO-1"), QStringLiteral("App_Quelvora/Modelo1"), QStringLiteral("2 acessos"),
                           hoje + QLatin1Char(' ')}
            << QStringList{QStringLiteral("MARIA APARECIDA"), QStringLiteral("HH:mm")};
    }
    void imprimeDocumento()
    {
        QFETCH(QString, pasta);
        QFETCH(QString, nome);
        QFETCH(QVariantMap, parametros);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        // Names the file after the data row's tag with spaces turned into underscores, so each row
        // writes its own PDF.
        const QString arquivo = F.Arquivo(QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_') + QStringLiteral(".pdf"));
        RenderizarRelatorioPdf(F.C(), pasta, nome, parametros, arquivo);
        const QString texto = F.TextoPdf(arquivo);
        // Kept for a look at the pages (pdftoppm -png) when asked.
        if (const QString copia = qEnvironmentVariable("QUELVORA_RELATORIOS_PDF"); !copia.isEmpty())
            QFile::copy(arquivo, QDir(copia).filePath(QFileInfo(arquivo).fileName()));
        // Whitespace is collapsed so phrases broken across lines in the PDF text still match.
        const QString simples = QString(texto).simplified();
        for (const QString& p : presentes)
            QVERIFY2(simples.contains(p), qPrintable(p + QStringLiteral("\n---\n") + texto));
        for (const QString& a : ausentes)
            QVERIFY2(!simples.contains(a), qPrintable(a));
        // Any leftover "[" means a field tag was not replaced.
        QVERIFY(!texto.contains(QStringLiteral("[")));   // no field left unfilled
    }
};

// Builds the test runner's main for this class, which runs initTestCase first and then each test
// slot in declared order.
QTEST_MAIN(TstPadroes)
#include "tst_padroes.moc"
