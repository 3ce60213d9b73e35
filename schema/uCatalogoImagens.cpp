/*
 * Declares, as static data built on first call, the layouts of two separate stores. The first is
 * the image database of scanned documents, given as TTabelaCatalogo entries (columns after Ordem,
 * no alterations). The second is the report engine's own tables, given as TTabelaLivre with their
 * own keys.
 */
#include "uCatalogo.h"

#include <QStringList>

// The image database: scanned documents kept apart from the main data.
const QList<TTabelaCatalogo>& CatalogoImagens()
{
    // A function-local static is initialised once and thread-safely, so every caller gets a
    // reference to the same list for the whole run.
    static const QList<TTabelaCatalogo> catalogo{
        {"KV_Clinica_Tipo_Digitalizacao",
         {
             {"Data_Cadastro", "DateTime Default GetDate()"},
             {"Ordem_Usuario", "Int Default -1 Not Null"},
             {"Codigo", "Int Not Null"},
             {"Nome", "Varchar(50) Not Null"},
             {"Inativo", "Bit Default 0"},
         },
         {},
         {}},
        {"KV_Clinica_Digitalizacao",
         {
             {"Data_Cadastro", "DateTime Default GetDate()"},
             {"Ordem_Usuario", "Int Default -1 Not Null"},
             {"Ordem_Paciente", "Int Not Null"},
             {"Ordem_Medico", "Int Null"},
             {"Ordem_Tipo", "Int Not Null"},
             {"Imagem", "Varchar(max)"},
             {"Observacao", "Varchar(300)"},
         },
         {},
         // The entry list and the consultation screen's count look entries up by patient.
         {{"IX_KV_Clinica_Digitalizacao_Paciente", "Ordem_Paciente", false}}},
    };
    return catalogo;
}

// The report store: folders, templates and the data dictionary of the report engine.
const QList<TTabelaLivre>& CatalogoRelatorios()
{
    // Each entry lists a name, its columns with definitions, its key columns and its indexes with
    // their unique flag. Because the rb_item key includes modified, two rows with the same folder,
    // name and type can exist when their modified times differ. rb_folder keys on name within its
    // parent, while the identity folder_id gets only a non-unique index.
    static const QList<TTabelaLivre> catalogo{
        {"rb_field",
         {{"table_name", "varchar(60)"}, {"field_name", "varchar(60)"}, {"field_alias", "varchar(60)"},
          {"datatype", "varchar(60)"}, {"selectable", "char"}, {"searchable", "char"}, {"sortable", "char"},
          {"autosearch", "char"}, {"mandatory", "char"}},
         {"table_name", "field_name"},
         {{"rb_table_field_name_idx", "table_name, field_name", true},
          {"rb_table_field_alias_idx", "table_name, field_alias", true}}},
        {"rb_folder",
         {{"folder_id", "int NOT NULL IDENTITY(1, 1)"}, {"folder_name", "varchar(60)"}, {"parent_id", "int"}},
         {"folder_name", "parent_id"},
         {{"folder_idx", "folder_id", false}, {"parent_idx", "parent_id", false}}},
        {"rb_item",
         {{"item_id", "int NOT NULL IDENTITY(1, 1)"}, {"folder_id", "int"}, {"id_online", "int"},
          {"item_name", "varchar(60)"}, {"item_size", "int"}, {"item_type", "int"}, {"modified", "datetime"},
          {"deleted", "datetime"}, {"template", "image"}, {"Seguranca", "varchar(50)"}},
         {"folder_id", "item_name", "item_type", "modified"},
         {{"item_id_idx", "item_id", false}, {"folder_item_name_idx", "folder_id, item_type, item_name", false}}},
        {"rb_join",
         {{"table_name1", "varchar(60)"}, {"table_name2", "varchar(60)"}, {"join_type", "varchar(60)"},
          {"field_names1", "varchar(255)"}, {"operators", "varchar(60)"}, {"field_names2", "varchar(255)"}},
         {"table_name1", "table_name2"},
         {{"rb_table1_table2_idx", "table_name1, table_name2", true}}},
        {"rb_table",
         {{"table_name", "varchar(60)"}, {"table_alias", "varchar(60) NOT NULL"}},
         {"table_name"},
         {{"table_name_idx", "table_name", true}}},
    };
    return catalogo;
}
