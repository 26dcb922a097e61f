<?php
// HTTP tunnel script for MySQL and MariaDB (see tunnel-common.php). Every request opens its own
// session in utf8mb4 with host, port, user, password and database from the request.
require __DIR__ . '/tunnel-common.php';

mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);

function mysql_type_name($field)
{
    static $names = [
        MYSQLI_TYPE_TINY => 'tinyint', MYSQLI_TYPE_SHORT => 'smallint', MYSQLI_TYPE_INT24 => 'mediumint',
        MYSQLI_TYPE_LONG => 'int', MYSQLI_TYPE_LONGLONG => 'bigint', MYSQLI_TYPE_DECIMAL => 'decimal',
        MYSQLI_TYPE_NEWDECIMAL => 'decimal', MYSQLI_TYPE_FLOAT => 'float', MYSQLI_TYPE_DOUBLE => 'double',
        MYSQLI_TYPE_BIT => 'bit', MYSQLI_TYPE_TIMESTAMP => 'timestamp', MYSQLI_TYPE_DATE => 'date',
        MYSQLI_TYPE_NEWDATE => 'date', MYSQLI_TYPE_TIME => 'time', MYSQLI_TYPE_DATETIME => 'datetime',
        MYSQLI_TYPE_YEAR => 'year', MYSQLI_TYPE_JSON => 'json', MYSQLI_TYPE_GEOMETRY => 'geometry',
        MYSQLI_TYPE_NULL => 'null', MYSQLI_TYPE_ENUM => 'enum', MYSQLI_TYPE_SET => 'set',
        MYSQLI_TYPE_TINY_BLOB => 'blob', MYSQLI_TYPE_MEDIUM_BLOB => 'blob', MYSQLI_TYPE_LONG_BLOB => 'blob',
        MYSQLI_TYPE_BLOB => 'blob', MYSQLI_TYPE_VAR_STRING => 'varchar', MYSQLI_TYPE_STRING => 'char',
    ];
    $binary = $field->charsetnr == 63;
    $name = $names[$field->type] ?? 'varchar';
    if ($name === 'varchar' && $binary) {
        return 'varbinary';
    }
    if ($name === 'char' && $binary) {
        return 'binary';
    }
    return $name;
}

function mysql_flag_words($field)
{
    static $words = [
        MYSQLI_NOT_NULL_FLAG => 'not_null', MYSQLI_PRI_KEY_FLAG => 'primary_key',
        MYSQLI_UNIQUE_KEY_FLAG => 'unique_key', MYSQLI_UNSIGNED_FLAG => 'unsigned',
        MYSQLI_ZEROFILL_FLAG => 'zerofill', MYSQLI_AUTO_INCREMENT_FLAG => 'auto_increment',
        MYSQLI_TIMESTAMP_FLAG => 'timestamp', MYSQLI_ENUM_FLAG => 'enum', MYSQLI_SET_FLAG => 'set',
    ];
    $list = [];
    foreach ($words as $flag => $word) {
        if ($field->flags & $flag) {
            $list[] = $word;
        }
    }
    if ($field->charsetnr == 63) {
        $list[] = 'binary';
    }
    return implode(' ', $list);
}

tunnel_run(
    function () {
        $port = (int) tunnel_param('port');
        $mysqli = new mysqli(tunnel_param('host'), tunnel_param('user'), tunnel_param('password'),
            tunnel_param('db'), $port > 0 ? $port : 3306);
        $mysqli->set_charset('utf8mb4');
        return $mysqli;
    },
    function ($mysqli) {
        return $mysqli->server_info;
    },
    function ($mysqli) {
        return '';
    },
    function ($mysqli, $sql) {
        $result = $mysqli->query($sql);
        if ($result === true) {
            return [[], null, $mysqli->affected_rows, $mysqli->insert_id];
        }
        $fields = $result->fetch_fields();
        $columns = [];
        foreach ($fields as $field) {
            $type = mysql_type_name($field);
            // mysqlnd gives BIT values as their decimal text already.
            $columns[] = ['name' => $field->name, 'attributes' => [
                'Type' => $type, 'Flags' => mysql_flag_words($field), 'Length' => $field->length,
                'MaxLength' => $field->max_length, 'Decimals' => $field->decimals, 'Table' => $field->table,
                'Original_Table' => $field->orgtable, 'Original_Name' => $field->orgname,
                'UTF8' => $field->charsetnr != 63 ? 'True' : 'False',
            ]];
        }
        $rows = [];
        while (($row = $result->fetch_row()) !== null) {
            $rows[] = $row;
        }
        $result->free();
        while ($mysqli->more_results() && $mysqli->next_result()) {
        }
        return [$columns, $rows, 0, null];
    }
);
