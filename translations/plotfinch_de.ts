<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
    <context>
        <name>AboutWindow</name>
        <message>
            <source>Made for turning address lists into map placemarks.</source>
            <translation>Macht aus Adresslisten Ortsmarken auf Karten.</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Über</translation>
        </message>
    </context>
    <context>
        <name>AddressListReader</name>
        <message>
            <source>The file changed while it was read.</source>
            <translation>Die Datei hat sich beim Lesen geändert.</translation>
        </message>
    </context>
    <context>
        <name>AnswerStore</name>
        <message>
            <source>Qt's SQLite driver is not installed</source>
            <translation>der SQLite-Treiber von Qt ist nicht installiert</translation>
        </message>
        <message>
            <source>its folder %1 could not be created</source>
            <translation>sein Ordner %1 ließ sich nicht anlegen</translation>
        </message>
        <message>
            <source>the file is no answer store</source>
            <translation>die Datei ist kein Antwortspeicher</translation>
        </message>
        <message>
            <source>its schema version is %1; this plotfinch reads version %2</source>
            <translation>seine Schemaversion ist %1; dieses plotfinch liest Version %2</translation>
        </message>
        <message>
            <source>The answer store %1 could not be used (%2); the run went on without it.</source>
            <translation>Der Antwortspeicher %1 war nicht nutzbar (%2); der Abruf lief ohne ihn weiter.</translation>
        </message>
        <message>
            <source>The answer store %1 could not keep answers (%2); the run went on without keeping them.</source>
            <translation>Der Antwortspeicher %1 konnte keine Antworten speichern (%2); der Abruf lief weiter, ohne sie zu speichern.</translation>
        </message>
        <message>
            <source>its folder could not be created</source>
            <translation>sein Ordner ließ sich nicht anlegen</translation>
        </message>
        <message>
            <source>The answer store %1 could not be used (%2); the run went on with the answer store %3.</source>
            <translation>Der Antwortspeicher %1 war nicht nutzbar (%2); der Abruf lief mit dem Antwortspeicher %3 weiter.</translation>
        </message>
        <message>
            <source>Qt's PostgreSQL driver is not installed</source>
            <translation>der PostgreSQL-Treiber von Qt ist nicht installiert</translation>
        </message>
    </context>
    <context>
        <name>App</name>
        <message>
            <source>Really like to quit?</source>
            <translation>Wirklich beenden?</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>Ja</translation>
        </message>
        <message>
            <source>No</source>
            <translation>Nein</translation>
        </message>
    </context>
    <context>
        <name>CandidatesDialog</name>
        <message>
            <source>Other candidates</source>
            <translation>Andere Kandidaten</translation>
        </message>
        <message>
            <source>Place</source>
            <translation>Ort</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Art</translation>
        </message>
        <message>
            <source>Distance</source>
            <translation>Entfernung</translation>
        </message>
        <message>
            <source>%1 km</source>
            <translation>%1 km</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
    </context>
    <context>
        <name>ColumnChoiceDialog</name>
        <message>
            <source>Columns of the list</source>
            <translation>Spalten der Liste</translation>
        </message>
        <message>
            <source> (state, province, county)</source>
            <translation> (Bundesland, Provinz, Kreis)</translation>
        </message>
        <message>
            <source>Character set</source>
            <translation>Zeichensatz</translation>
        </message>
        <message>
            <source>The first rows of the list:</source>
            <translation>Die ersten Zeilen der Liste:</translation>
        </message>
        <message>
            <source>(none)</source>
            <translation>(keine)</translation>
        </message>
        <message>
            <source>Request of the first row</source>
            <translation>Anfrage der ersten Zeile</translation>
        </message>
    </context>
    <context>
        <name>ColumnMapping</name>
        <message>
            <source>"%1" names no column of plotfinch: use name, description, street, zip, city, country, latitude, longitude or region, then "=" and the list's column.</source>
            <translation>„%1“ nennt keine Spalte von plotfinch: Verwenden Sie name, description, street, zip, city, country, latitude, longitude oder region, dann „=“ und die Spalte der Liste.</translation>
        </message>
        <message>
            <source>The list has no column "%1".</source>
            <translation>Die Liste hat keine Spalte „%1“.</translation>
        </message>
        <message>
            <source>Only street may join two columns.</source>
            <translation>Nur street kann zwei Spalten verbinden.</translation>
        </message>
    </context>
    <context>
        <name>CommandLine</name>
        <message>
            <source>Character set of INPUT: utf-8, windows-1252 or macintosh. Without it, a tab-separated list is read as utf-8, and a CSV list (or any list with --map) as utf-8 where its text is valid UTF-8, else as windows-1252; a spreadsheet names its own.</source>
            <translation>Zeichensatz von INPUT: utf-8, windows-1252 oder macintosh. Ohne diese Angabe wird eine tabulatorgetrennte Liste als utf-8 gelesen, eine CSV-Liste (oder jede Liste mit --map) als utf-8, wenn ihr Text gültiges UTF-8 ist, sonst als windows-1252; eine Tabellenkalkulationsdatei gibt ihren eigenen an.</translation>
        </message>
        <message>
            <source>Save the placemark table to FILE (- for standard output).</source>
            <translation>Die Ortsmarken-Tabelle in FILE speichern (- für die Standardausgabe).</translation>
        </message>
        <message>
            <source>Save the KML document to FILE (- for standard output).</source>
            <translation>Das KML-Dokument in FILE speichern (- für die Standardausgabe).</translation>
        </message>
        <message>
            <source>Geocode only these rows of INPUT, numbered from 1, such as 1-20,35.</source>
            <translation>Nur diese Zeilen von INPUT geokodieren, gezählt ab 1, etwa 1-20,35.</translation>
        </message>
        <message>
            <source>Geocode only the rows whose latitude or longitude is empty, "error" or "data".</source>
            <translation>Nur die Zeilen geokodieren, deren Breite oder Länge leer, „error“ oder „data“ ist.</translation>
        </message>
        <message>
            <source>Tell nothing of the progress.</source>
            <translation>Keinen Fortschritt anzeigen.</translation>
        </message>
        <message>
            <source>Tell how many requests the run would send and show the first (the key blanked), without sending any or saving anything.</source>
            <translation>Zeigen, wie viele Anfragen der Abruf senden würde, und die erste davon (ohne Schlüssel), ohne etwas zu senden oder zu speichern.</translation>
        </message>
        <message>
            <source>No INPUT given: name the address list to read.</source>
            <translation>Kein INPUT angegeben: Nennen Sie die zu lesende Adressliste.</translation>
        </message>
        <message>
            <source>Only one INPUT is read; "%1" is one too many.</source>
            <translation>Es wird nur ein INPUT gelesen; „%1“ ist eines zu viel.</translation>
        </message>
        <message>
            <source>--%1 is given more than once.</source>
            <translation>--%1 ist mehrfach angegeben.</translation>
        </message>
        <message>
            <source>Unknown --encoding "%1": use utf-8, windows-1252 or macintosh.</source>
            <translation>Unbekanntes --encoding „%1“: Verwenden Sie utf-8, windows-1252 oder macintosh.</translation>
        </message>
        <message>
            <source>An output needs a file name, or - for standard output.</source>
            <translation>Eine Ausgabe braucht einen Dateinamen oder - für die Standardausgabe.</translation>
        </message>
        <message>
            <source>Name at least one output: --tab FILE or --kml FILE.</source>
            <translation>Nennen Sie mindestens eine Ausgabe: --tab FILE oder --kml FILE.</translation>
        </message>
        <message>
            <source>Name one output: --tab FILE or --kml FILE.</source>
            <translation>Nennen Sie eine Ausgabe: --tab FILE oder --kml FILE.</translation>
        </message>
        <message>
            <source>Only one output can go to standard output.</source>
            <translation>Nur eine Ausgabe kann in die Standardausgabe gehen.</translation>
        </message>
        <message>
            <source>--tab and --kml name the same file.</source>
            <translation>--tab und --kml nennen dieselbe Datei.</translation>
        </message>
        <message>
            <source>--rows is given more than once.</source>
            <translation>--rows ist mehrfach angegeben.</translation>
        </message>
        <message>
            <source>The address list to read: tab-separated, CSV (.csv; its character set detected unless --encoding is given), a spreadsheet (.xlsx, .ods), or - for tab-separated or CSV text on standard input.</source>
            <translation>Die zu lesende Adressliste: mit Tabulatoren getrennt, CSV (.csv; ihr Zeichensatz wird erkannt, außer --encoding ist angegeben), eine Tabellendatei (.xlsx, .ods) oder - für Text mit Tabulatoren oder CSV auf der Standardeingabe.</translation>
        </message>
        <message>
            <source>Geocodes the rows of an address list as the window's "Fetch geocoordinates..." does (the same preferences file and answer store), then saves the list. Ctrl+C cancels and saves the rows done so far.</source>
            <translation>Geokodiert die Zeilen einer Adressliste wie „Geokoordinaten abrufen...“ im Fenster (mit derselben Einstellungsdatei und demselben Antwortspeicher) und speichert dann die Liste. Strg+C bricht ab und speichert die bis dahin erledigten Zeilen.</translation>
        </message>
        <message>
            <source>Saves an address list as a placemark table or a KML document, without the network.</source>
            <translation>Speichert eine Adressliste als Ortsmarken-Tabelle oder KML-Dokument, ohne Netzwerk.</translation>
        </message>
        <message>
            <source>Address lists to map placemarks. Without arguments plotfinch opens its window; with a command it works without one:
  geocode  geocode an address list and save it
  convert  save an address list as a placemark table or KML document
  store    copy answers between answer stores, or tell what one holds
"plotfinch COMMAND --help" tells more of each.</source>
            <translation>Adresslisten zu Ortsmarken auf Karten. Ohne Argumente öffnet plotfinch sein Fenster, mit einem Befehl arbeitet es ohne:
  geocode  eine Adressliste geokodieren und speichern
  convert  eine Adressliste als Ortsmarken-Tabelle oder KML-Dokument speichern
  store    Antworten zwischen Antwortspeichern kopieren oder den Inhalt eines Speichers zeigen
„plotfinch COMMAND --help“ sagt mehr zu jedem.</translation>
        </message>
        <message>
            <source>geocode, convert or store.</source>
            <translation>geocode, convert oder store.</translation>
        </message>
        <message>
            <source>No command given.</source>
            <translation>Kein Befehl angegeben.</translation>
        </message>
        <message>
            <source>Unknown command "%1": use geocode, convert or store.</source>
            <translation>Unbekannter Befehl „%1“: Verwenden Sie geocode, convert oder store.</translation>
        </message>
        <message>
            <source>Try "%1 --help".</source>
            <translation>Mehr mit „%1 --help“.</translation>
        </message>
        <message>
            <source>Ask the service for every row geocoded, even where the answer store holds an answer.</source>
            <translation>Jede Zeile beim Dienst anfragen, auch wenn der Antwortspeicher schon eine Antwort hat.</translation>
        </message>
        <message>
            <source>The sheet of a spreadsheet INPUT to read; the first with a header row if not given.</source>
            <translation>Das zu lesende Blatt einer Tabellendatei INPUT; ohne Angabe das erste mit einer Kopfzeile.</translation>
        </message>
        <message>
            <source>Which columns of INPUT fill plotfinch's, such as street=Address 1+Address 2,zip=Postal,city=Town,region=State; the others by their names. If not given: the choice the window remembers for a CSV list or a spreadsheet with the same columns, else the names.</source>
            <translation>Welche Spalten von INPUT die von plotfinch füllen, etwa street=Address 1+Address 2,zip=Postal,city=Town,region=State; die übrigen nach ihren Namen. Ohne Angabe: die Wahl, die sich das Fenster für eine CSV-Liste oder Tabellendatei mit denselben Spalten gemerkt hat, sonst die Namen.</translation>
        </message>
        <message>
            <source>Save the list with its outcomes to FILE, in the format its extension names: %1 (- for standard output, with --format). May be given more than once.</source>
            <translation>Die Liste mit ihren Ergebnissen in FILE speichern, im Format, das ihre Endung nennt: %1 (- für die Standardausgabe, mit --format). Darf mehrmals angegeben werden.</translation>
        </message>
        <message>
            <source>The format of each --out FILE whose name has none of those extensions.</source>
            <translation>Das Format jedes --out FILE, dessen Name keine dieser Endungen hat.</translation>
        </message>
        <message>
            <source>Unknown --format "%1": use %2.</source>
            <translation>Unbekanntes --format "%1": möglich sind %2.</translation>
        </message>
        <message>
            <source>--out %1: the name has no extension of a format (%2); name one with --format.</source>
            <translation>--out %1: der Name hat keine Endung eines Formats (%2); nennen Sie eines mit --format.</translation>
        </message>
        <message>
            <source>The output %1 is the INPUT %2.</source>
            <translation>Die Ausgabe %1 ist INPUT %2.</translation>
        </message>
        <message>
            <source>%1 and %2 name the same file.</source>
            <translation>%1 und %2 nennen dieselbe Datei.</translation>
        </message>
    </context>
    <context>
        <name>DisplayCheck</name>
        <message>
            <source>no display was found; "plotfinch geocode" and "plotfinch convert" work without one.</source>
            <translation>keine Anzeige gefunden; „plotfinch geocode“ und „plotfinch convert“ laufen auch ohne.</translation>
        </message>
    </context>
    <context>
        <name>ExportFormat</name>
        <message>
            <source>GeoJSON</source>
            <translation>GeoJSON</translation>
        </message>
        <message>
            <source>GeoPackage</source>
            <translation>GeoPackage</translation>
        </message>
        <message>
            <source>ESRI Shapefile</source>
            <translation>ESRI-Shapefile</translation>
        </message>
        <message>
            <source>ESRI Shapefile, zipped</source>
            <translation>ESRI-Shapefile, gezippt</translation>
        </message>
        <message>
            <source>FlatGeobuf</source>
            <translation>FlatGeobuf</translation>
        </message>
        <message>
            <source>GPX waypoints</source>
            <translation>GPX-Wegpunkte</translation>
        </message>
        <message>
            <source>KML with all attributes</source>
            <translation>KML mit allen Attributen</translation>
        </message>
        <message>
            <source>CSV</source>
            <translation>CSV</translation>
        </message>
        <message>
            <source>Excel workbook</source>
            <translation>Excel-Arbeitsmappe</translation>
        </message>
        <message>
            <source>OpenDocument spreadsheet</source>
            <translation>OpenDocument-Tabelle</translation>
        </message>
    </context>
    <context>
        <name>GeocodeCommand</name>
        <message>
            <source>First request: %1</source>
            <translation>Erste Anfrage: %1</translation>
        </message>
        <message>
            <source>--rows names row %1, but %2 has %3 rows.</source>
            <translation>--rows nennt Zeile %L1, aber %2 hat %L3 Zeilen.</translation>
        </message>
    </context>
    <context>
        <name>GeocodingCost</name>
        <message>
            <source>%1 to ask the service</source>
            <translation>%L1 beim Dienst anzufragen</translation>
        </message>
        <message>
            <source>, %1 in the answer store</source>
            <translation>, %L1 im Antwortspeicher</translation>
        </message>
        <message>
            <source>, 1 duplicate</source>
            <translation>, 1 Dublette</translation>
        </message>
        <message>
            <source>, %1 duplicates</source>
            <translation>, %L1 Dubletten</translation>
        </message>
    </context>
    <context>
        <name>GeocodingCounts</name>
        <message>
            <source>1 row: </source>
            <translation>1 Zeile: </translation>
        </message>
        <message>
            <source>%1 rows: </source>
            <translation>%L1 Zeilen: </translation>
        </message>
        <message numerus="yes">
            <source>%n found</source>
            <translation>
                <numerusform>%Ln gefunden</numerusform>
                <numerusform>%Ln gefunden</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source> (%n partial)</source>
            <translation>
                <numerusform> (%Ln teilweise)</numerusform>
                <numerusform> (%Ln teilweise)</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n not found</source>
            <translation>
                <numerusform>%Ln nicht gefunden</numerusform>
                <numerusform>%Ln nicht gefunden</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n without coordinates</source>
            <translation>
                <numerusform>%Ln ohne Koordinaten</numerusform>
                <numerusform>%Ln ohne Koordinaten</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>; %n from the answer store</source>
            <translation>
                <numerusform>; %Ln aus dem Antwortspeicher</numerusform>
                <numerusform>; %Ln aus dem Antwortspeicher</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n not asked</source>
            <translation>
                <numerusform>%Ln nicht angefragt</numerusform>
                <numerusform>%Ln nicht angefragt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n no address</source>
            <translation>
                <numerusform>%Ln ohne Adresse</numerusform>
                <numerusform>%Ln ohne Adresse</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>, %n still not found (answer store)</source>
            <translation>
                <numerusform>, %Ln weiterhin nicht gefunden (Antwortspeicher)</numerusform>
                <numerusform>, %Ln weiterhin nicht gefunden (Antwortspeicher)</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>GeocodingOutcome</name>
        <message>
            <source>Not asked</source>
            <translation>Nicht angefragt</translation>
        </message>
        <message>
            <source>Found, matching only part of the address</source>
            <translation>Gefunden, passt nur zu einem Teil der Adresse</translation>
        </message>
        <message>
            <source>Found, approximate location</source>
            <translation>Gefunden, ungefähre Lage</translation>
        </message>
        <message>
            <source>Found</source>
            <translation>Gefunden</translation>
        </message>
        <message>
            <source>Not found</source>
            <translation>Nicht gefunden</translation>
        </message>
        <message>
            <source>Without coordinates: the service answered a coordinate of 0</source>
            <translation>Ohne Koordinaten: Der Dienst lieferte eine Koordinate 0</translation>
        </message>
        <message>
            <source>Status: %1</source>
            <translation>Status: %1</translation>
        </message>
        <message>
            <source>Address: %1</source>
            <translation>Adresse: %1</translation>
        </message>
        <message>
            <source>Location type: %1</source>
            <translation>Art der Lage: %1</translation>
        </message>
        <message>
            <source>From the answer store, kept %1</source>
            <translation>Aus dem Antwortspeicher, gespeichert %1</translation>
        </message>
        <message>
            <source>Changed since it was fetched</source>
            <translation>Seit dem Abruf geändert</translation>
        </message>
        <message>
            <source>Set by hand</source>
            <translation>Von Hand gesetzt</translation>
        </message>
        <message>
            <source>Without coordinates: the service named a place but gave none</source>
            <translation>Ohne Koordinaten: Der Dienst nannte einen Ort, aber keine Koordinaten</translation>
        </message>
        <message>
            <source>No address: the row was not asked</source>
            <translation>Keine Adresse: Die Zeile wurde nicht angefragt</translation>
        </message>
    </context>
    <context>
        <name>GeocodingReply</name>
        <message>
            <source>The reply was not the JSON that a %1 service answers.</source>
            <translation>Die Antwort war nicht das JSON, das ein %1-Dienst liefert.</translation>
        </message>
        <message>
            <source>no content type</source>
            <translation>kein Inhaltstyp</translation>
        </message>
        <message>
            <source>The service answered with an error, without a message.</source>
            <translation>Der Dienst meldete einen Fehler ohne Begründung.</translation>
        </message>
    </context>
    <context>
        <name>GeocodingRun</name>
        <message>
            <source>No answer from %1 within %2 second.</source>
            <translation>Keine Antwort von %1 innerhalb von %2 Sekunde.</translation>
        </message>
        <message>
            <source>No answer from %1 within %2 seconds.</source>
            <translation>Keine Antwort von %1 innerhalb von %L2 Sekunden.</translation>
        </message>
        <message>
            <source>The reply was larger than %1 MiB.</source>
            <translation>Die Antwort war größer als %L1 MiB.</translation>
        </message>
        <message>
            <source>The reply was not well-formed HTTP.</source>
            <translation>Die Antwort war kein gültiges HTTP.</translation>
        </message>
        <message>
            <source>Connection refused by %1.</source>
            <translation>Verbindung von %1 abgelehnt.</translation>
        </message>
        <message>
            <source>Host %1 not found.</source>
            <translation>Host %1 nicht gefunden.</translation>
        </message>
        <message>
            <source>%1 closed the connection before the reply was complete.</source>
            <translation>%1 hat die Verbindung vor dem Ende der Antwort geschlossen.</translation>
        </message>
        <message>
            <source>The connection to %1 timed out.</source>
            <translation>Zeitüberschreitung bei der Verbindung zu %1.</translation>
        </message>
        <message>
            <source>No secure connection to %1 could be set up.</source>
            <translation>Es ließ sich keine sichere Verbindung zu %1 aufbauen.</translation>
        </message>
        <message>
            <source>The network is not available.</source>
            <translation>Das Netzwerk ist nicht verfügbar.</translation>
        </message>
        <message>
            <source>The service redirected the request too often.</source>
            <translation>Der Dienst hat die Anfrage zu oft umgeleitet.</translation>
        </message>
        <message>
            <source>The service redirected the request to an address that is not followed.</source>
            <translation>Der Dienst hat die Anfrage an eine Adresse umgeleitet, der plotfinch nicht folgt.</translation>
        </message>
        <message>
            <source>The reply's compressed body was corrupt or too large to unpack.</source>
            <translation>Der komprimierte Inhalt der Antwort war beschädigt oder zu groß zum Entpacken.</translation>
        </message>
        <message>
            <source>The transfer from %1 failed (network error %2).</source>
            <translation>Die Übertragung von %1 ist fehlgeschlagen (Netzwerkfehler %2).</translation>
        </message>
        <message>
            <source>The service answered HTTP %1.</source>
            <translation>Der Dienst antwortete mit HTTP %1.</translation>
        </message>
        <message>
            <source>The address table changed during the run; nothing more was written.</source>
            <translation>Die Adresstabelle wurde während des Abrufs geändert; es wurde nichts mehr eingetragen.</translation>
        </message>
        <message>
            <source>GeocodingProtocol "%1" is none of %2.</source>
            <translation>GeocodingProtocol „%1“ ist keines von %2.</translation>
        </message>
        <message>
            <source>The %1 protocol has no service of its own: GeocodingService must be set to the base of the service to ask.</source>
            <translation>Das Protokoll %1 hat keinen eigenen Dienst: GeocodingService muss die Basisadresse des anzufragenden Dienstes nennen.</translation>
        </message>
        <message>
            <source>GeocodingService "%1" is not a host, host:port or http(s):// base.</source>
            <translation>GeocodingService „%1“ ist weder ein Host noch host:port noch eine http(s)://-Basisadresse.</translation>
        </message>
        <message>
            <source>Do you which to fetch geo ccorsinates now?</source>
            <translation>Geokoordinaten jetzt abrufen?</translation>
        </message>
        <message>
            <source>fetching geodata(hit ESC to cancel)...</source>
            <translation>Geodaten werden abgerufen (Esc bricht ab)...</translation>
        </message>
        <message>
            <source>Fetching geodata finished.</source>
            <translation>Die Geodaten sind abgerufen.</translation>
        </message>
        <message>
            <source>Fetching geodata: Cancelled by user.</source>
            <translation>Abruf der Geodaten: vom Benutzer abgebrochen.</translation>
        </message>
        <message>
            <source>A communication error occurred.</source>
            <translation>Bei der Verbindung ist ein Fehler aufgetreten.</translation>
        </message>
        <message>
            <source>The reply from %1 was no geocoding reply (%2).</source>
            <translation>Die Antwort von %1 war keine Geokodierungsantwort (%2).</translation>
        </message>
    </context>
    <context>
        <name>HandPosition</name>
        <message>
            <source>Both may be typed into either cell as "48.1372, 11.5755".</source>
            <translation>Beide lassen sich zusammen in eine der beiden Zellen tippen, etwa „48.1372, 11.5755“.</translation>
        </message>
        <message>
            <source>The row has no longitude yet: type both coordinates. </source>
            <translation>Die Zeile hat noch keine Länge: Tippen Sie beide Koordinaten. </translation>
        </message>
        <message>
            <source>The row has no latitude yet: type both coordinates. </source>
            <translation>Die Zeile hat noch keine Breite: Tippen Sie beide Koordinaten. </translation>
        </message>
        <message>
            <source>A latitude is a decimal number from -90 to 90, a longitude one from -180 to 180, with "." as the point, such as 48.1372. </source>
            <translation>Eine Breite ist eine Dezimalzahl von -90 bis 90, eine Länge eine von -180 bis 180, mit „.“ als Dezimalzeichen, etwa 48.1372. </translation>
        </message>
    </context>
    <context>
        <name>ImportRefusal</name>
        <message>
            <source>Found: nothing (the first line is empty).</source>
            <translation>Gefunden: nichts (die erste Zeile ist leer).</translation>
        </message>
        <message>
            <source>Found: %1</source>
            <translation>Gefunden: %1</translation>
        </message>
        <message>
            <source>, and %1 more</source>
            <translation> und %L1 weitere</translation>
        </message>
        <message>
            <source>Expected: %1 or %2, or a common name for one of them such as "Straße", "PLZ", "Ort", "postcode" or "town".</source>
            <translation>Erwartet: %1 oder %2 oder ein üblicher Name für eine davon wie „Straße“, „PLZ“, „Ort“, „postcode“ oder „town“.</translation>
        </message>
        <message>
            <source>a folder</source>
            <translation>ein Ordner</translation>
        </message>
        <message>
            <source>a named pipe (FIFO)</source>
            <translation>eine benannte Pipe (FIFO)</translation>
        </message>
        <message>
            <source>a socket</source>
            <translation>ein Socket</translation>
        </message>
        <message>
            <source>a device</source>
            <translation>ein Gerät</translation>
        </message>
        <message>
            <source>Line %1 is not UTF-8 text.
The list may be in Windows Latin-1 ("WinLatin1", windows-1252) or in Mac Roman ("MacRoman", macintosh): choose one of those.</source>
            <translation>Zeile %L1 ist kein UTF-8-Text.
Die Liste ist vielleicht in Windows Latin-1 („WinLatin1“, windows-1252) oder in Mac Roman („MacRoman“, macintosh): Wählen Sie eines davon.</translation>
        </message>
        <message>
            <source>Line %1 is longer than %2 MiB: this is not an address list.</source>
            <translation>Zeile %L1 ist länger als %L2 MiB: Das ist keine Adressliste.</translation>
        </message>
        <message>
            <source>The list must be tab-separated: its first line holds %1 but no tab.
Save it as tab-separated text and load that.</source>
            <translation>Die Liste muss mit Tabulatoren getrennt sein: Ihre erste Zeile enthält %1, aber keinen Tabulator.
Speichern Sie sie als tabulatorgetrennten Text und laden Sie diesen.</translation>
        </message>
        <message>
            <source>commas</source>
            <translation>Kommas</translation>
        </message>
        <message>
            <source>semicolons</source>
            <translation>Semikolons</translation>
        </message>
        <message>
            <source>The first line names no known column.</source>
            <translation>Die erste Zeile nennt keine bekannte Spalte.</translation>
        </message>
        <message>
            <source>Only files can be loaded, and this is %1.</source>
            <translation>Nur Dateien lassen sich laden, und dies ist %1.</translation>
        </message>
        <message>
            <source>The quoted field that begins on line %1 never ends.
Close its quote (a quote inside a quoted field is written twice) and load the list again.</source>
            <translation>Das Feld in Anführungszeichen, das in Zeile %L1 beginnt, endet nie.
Schließen Sie sein Anführungszeichen (ein Anführungszeichen darin wird doppelt geschrieben) und laden Sie die Liste erneut.</translation>
        </message>
        <message>
            <source>The column choice cannot be used.</source>
            <translation>Die Spaltenwahl lässt sich nicht verwenden.</translation>
        </message>
        <message>
            <source>The spreadsheet cannot be opened.</source>
            <translation>Die Tabellendatei lässt sich nicht öffnen.</translation>
        </message>
        <message>
            <source>If it is protected by a password, save it without one, or save it as CSV, and load that.</source>
            <translation>Ist sie mit einem Kennwort geschützt, speichern Sie sie ohne Kennwort oder als CSV und laden Sie diese Datei.</translation>
        </message>
        <message>
            <source>No sheet has a header row.
Put the column names in the first row of the sheet to read.</source>
            <translation>Kein Blatt hat eine Kopfzeile.
Schreiben Sie die Spaltennamen in die erste Zeile des zu lesenden Blatts.</translation>
        </message>
        <message>
            <source>The sheet "%1" has no header row.
Put the column names in its first row, or choose another sheet.</source>
            <translation>Das Blatt „%1“ hat keine Kopfzeile.
Schreiben Sie die Spaltennamen in seine erste Zeile oder wählen Sie ein anderes Blatt.</translation>
        </message>
    </context>
    <context>
        <name>MainMenue</name>
        <message>
            <source>File</source>
            <translation>Datei</translation>
        </message>
        <message>
            <source>About plotfinch</source>
            <translation>Über plotfinch</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Beenden</translation>
        </message>
    </context>
    <context>
        <name>MapPage</name>
        <message>
            <source>en</source>
            <translation>de</translation>
        </message>
        <message>
            <source>needs a look</source>
            <translation>zu prüfen</translation>
        </message>
        <message>
            <source>%1 rows here</source>
            <translation>%1 Zeilen hier</translation>
        </message>
        <message>
            <source>and %1 more</source>
            <translation>und %1 weitere</translation>
        </message>
        <message>
            <source>%1 rows</source>
            <translation>%1 Zeilen</translation>
        </message>
        <message>
            <source>, %1 need a look</source>
            <translation>, davon %1 zu prüfen</translation>
        </message>
        <message>
            <source>no coordinates</source>
            <translation>keine Koordinaten</translation>
        </message>
        <message>
            <source>Show %1 more of %2</source>
            <translation>%1 weitere von %2 zeigen</translation>
        </message>
        <message>
            <source>All rows on a map</source>
            <translation>Alle Zeilen auf einer Karte</translation>
        </message>
        <message>
            <source>%1 rows on the map</source>
            <translation>Zeilen auf der Karte: %1</translation>
        </message>
        <message>
            <source>a row</source>
            <translation>eine Zeile</translation>
        </message>
        <message>
            <source>a row that needs a look</source>
            <translation>eine Zeile, die zu prüfen ist</translation>
        </message>
        <message>
            <source>several rows: click to zoom in</source>
            <translation>mehrere Zeilen: zum Vergrößern klicken</translation>
        </message>
        <message>
            <source>several rows, some need a look</source>
            <translation>mehrere Zeilen, einige davon zu prüfen</translation>
        </message>
        <message>
            <source>Rows without usable coordinates: %1</source>
            <translation>Zeilen ohne brauchbare Koordinaten: %1</translation>
        </message>
        <message>
            <source>None: every row is on the map.</source>
            <translation>Keine: Jede Zeile ist auf der Karte.</translation>
        </message>
        <message>
            <source>Map library: Leaflet, %1 Vladimir Agafonkin and CloudMade, BSD 2-Clause License.</source>
            <translation>Kartenbibliothek: Leaflet, %1 Vladimir Agafonkin und CloudMade, BSD-2-Clause-Lizenz.</translation>
        </message>
        <message>
            <source>Map data %1 OpenStreetMap contributors.</source>
            <translation>Kartendaten %1 OpenStreetMap-Mitwirkende.</translation>
        </message>
        <message>
            <source>all rows on a map</source>
            <translation>alle Zeilen auf einer Karte</translation>
        </message>
        <message>
            <source>map pane</source>
            <translation>Kartenbereich</translation>
        </message>
        <message>
            <source>%1 contributors</source>
            <translation>%1-Mitwirkende</translation>
        </message>
    </context>
    <context>
        <name>MapPane</name>
        <message>
            <source>Map pane</source>
            <translation>Kartenbereich</translation>
        </message>
        <message>
            <source>The map cannot be shown: the preferences key MapTiles holds no usable tile address.</source>
            <translation>Die Karte kann nicht gezeigt werden: Der Einstellungsschlüssel MapTiles enthält keine brauchbare Kacheladresse.</translation>
        </message>
        <message>
            <source>The map cannot be shown: the map library Leaflet is not installed (missing: %1). Install the Debian package libjs-leaflet.</source>
            <translation>Die Karte kann nicht gezeigt werden: Die Kartenbibliothek Leaflet ist nicht installiert (es fehlt: %1). Installieren Sie das Debian-Paket libjs-leaflet.</translation>
        </message>
        <message>
            <source>The map cannot be shown here: the web view that draws it did not start. "All rows on a map..." still shows the rows in the browser.</source>
            <translation>Die Karte kann hier nicht gezeigt werden: Die Webansicht, die sie zeichnet, ist nicht gestartet. „Alle Zeilen auf einer Karte...“ zeigt die Zeilen weiterhin im Browser.</translation>
        </message>
        <message>
            <source>drawing the map pane(hit ESC to skip)...</source>
            <translation>Kartenbereich wird gezeichnet (Esc überspringt)...</translation>
        </message>
    </context>
    <context>
        <name>MapPaneChannel</name>
        <message>
            <source>Put row #%1 here</source>
            <translation>Zeile #%1 hierher setzen</translation>
        </message>
        <message>
            <source>Other candidates...</source>
            <translation>Andere Kandidaten...</translation>
        </message>
    </context>
    <context>
        <name>NeueKarteWindow</name>
        <message>
            <source>Choose File...</source>
            <translation>Datei wählen...</translation>
        </message>
        <message>
            <source>Fetch geocoordinates...</source>
            <translation>Geokoordinaten abrufen...</translation>
        </message>
        <message>
            <source>Save tab-file...</source>
            <translation>Tab speichern...</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Beenden</translation>
        </message>
        <message>
            <source>Show in browser</source>
            <translation>Im Browser zeigen</translation>
        </message>
        <message>
            <source>Save kml-file...</source>
            <translation>KML speichern...</translation>
        </message>
        <message>
            <source>Remove row(s)...</source>
            <translation>Zeilen entfernen...</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Über</translation>
        </message>
        <message>
            <source>by address...</source>
            <translation>nach Adresse...</translation>
        </message>
        <message>
            <source>by geocoordinates...</source>
            <translation>nach Geokoordinaten...</translation>
        </message>
        <message>
            <source>Really remove selected rows?</source>
            <translation>Ausgewählte Zeilen wirklich entfernen?</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Abbrechen</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Please select textencoding to use.</source>
            <translation>Bitte die Textkodierung wählen.</translation>
        </message>
        <message>
            <source>All</source>
            <translation>Alle</translation>
        </message>
        <message>
            <source>Selected</source>
            <translation>Ausgewählte</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Selected, %1</source>
            <translation>Ausgewählte, %1</translation>
        </message>
        <message>
            <source>Commands</source>
            <translation>Befehle</translation>
        </message>
        <message>
            <source>Address data is not complete.</source>
            <translation>Die Adresse ist unvollständig.</translation>
        </message>
        <message>
            <source>Geodata is not complete.</source>
            <translation>Die Geokoordinaten sind unvollständig.</translation>
        </message>
        <message>
            <source>All rows on a map...</source>
            <translation>Alle Zeilen auf einer Karte...</translation>
        </message>
        <message>
            <source>The preferences key MapTiles holds no usable tile address.</source>
            <translation>Der Einstellungsschlüssel MapTiles enthält keine brauchbare Kacheladresse.</translation>
        </message>
        <message>
            <source>It takes an http:// or https:// address with {z}, {x} and {y}, such as %1.</source>
            <translation>Er erwartet eine http://- oder https://-Adresse mit {z}, {x} und {y}, etwa %1.</translation>
        </message>
        <message>
            <source>The map library Leaflet is not installed.</source>
            <translation>Die Kartenbibliothek Leaflet ist nicht installiert.</translation>
        </message>
        <message>
            <source>Missing: %1</source>
            <translation>Es fehlt: %1</translation>
        </message>
        <message>
            <source>Install the Debian package libjs-leaflet.</source>
            <translation>Installieren Sie das Debian-Paket libjs-leaflet.</translation>
        </message>
        <message>
            <source>saving file(hit ESC to cancel)...</source>
            <translation>Datei wird gespeichert (Esc bricht ab)...</translation>
        </message>
        <message>
            <source>reading address list(hit ESC to cancel)...</source>
            <translation>Adressliste wird gelesen (Esc bricht ab)...</translation>
        </message>
        <message>
            <source>writing map page(hit ESC to cancel)...</source>
            <translation>Kartenseite wird geschrieben (Esc bricht ab)...</translation>
        </message>
        <message>
            <source>Load with column choice...</source>
            <translation>Mit Spaltenwahl laden...</translation>
        </message>
        <message>
            <source>Paste list</source>
            <translation>Liste einfügen</translation>
        </message>
        <message>
            <source>Sheet</source>
            <translation>Blatt</translation>
        </message>
        <message>
            <source>The workbook has several sheets. Which one holds the list?</source>
            <translation>Die Arbeitsmappe hat mehrere Blätter. Welches enthält die Liste?</translation>
        </message>
        <message>
            <source>Save as...</source>
            <translation>Speichern unter...</translation>
        </message>
        <message>
            <source>%1 of the rows have no usable coordinates and were left out: %2 holds only places with a position.</source>
            <translation>%1 der Zeilen haben keine brauchbaren Koordinaten und wurden weggelassen: %2 enthält nur Orte mit einer Position.</translation>
        </message>
        <message>
            <source>Other candidates...</source>
            <translation>Andere Kandidaten...</translation>
        </message>
        <message>
            <source>The service offered no other places for this address.</source>
            <translation>Der Dienst hat für diese Adresse keine anderen Orte angeboten.</translation>
        </message>
        <message>
            <source>With CandidatesPerRequest set to 5 in the preferences, a run asks the service for up to five places for each address.</source>
            <translation>Mit CandidatesPerRequest auf 5 in den Einstellungen fragt ein Lauf den Dienst nach bis zu fünf Orten für jede Adresse.</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Rückgängig</translation>
        </message>
        <message>
            <source>Redo</source>
            <translation>Wiederherstellen</translation>
        </message>
        <message>
            <source>Next row that needs a look</source>
            <translation>Nächste zu prüfende Zeile</translation>
        </message>
        <message>
            <source>Previous row that needs a look</source>
            <translation>Vorige zu prüfende Zeile</translation>
        </message>
        <message>
            <source>1 row needs a look</source>
            <translation>1 Zeile ist zu prüfen</translation>
        </message>
        <message>
            <source>%1 rows need a look</source>
            <translation>%L1 Zeilen sind zu prüfen</translation>
        </message>
        <message>
            <source>removing rows(hit ESC to cancel)...</source>
            <translation>Zeilen werden entfernt (Esc bricht ab)...</translation>
        </message>
        <message>
            <source>removing rows...</source>
            <translation>Zeilen werden entfernt...</translation>
        </message>
        <message>
            <source>putting rows back...</source>
            <translation>Zeilen werden zurückgestellt...</translation>
        </message>
        <message>
            <source>looking up the answer store(hit ESC to skip)...</source>
            <translation>Antwortspeicher wird durchsucht (Esc überspringt)...</translation>
        </message>
        <message>
            <source>counting the requests(hit ESC to skip)...</source>
            <translation>Anfragen werden gezählt (Esc überspringt)...</translation>
        </message>
    </context>
    <context>
        <name>OgrSave</name>
        <message>
            <source>GDAL has no %1 driver</source>
            <translation>GDAL hat keinen Treiber %1</translation>
        </message>
        <message>
            <source>the file could not be created</source>
            <translation>die Datei ließ sich nicht anlegen</translation>
        </message>
        <message>
            <source>the layer could not be created</source>
            <translation>die Ebene ließ sich nicht anlegen</translation>
        </message>
        <message>
            <source>the attribute %1 could not be made</source>
            <translation>das Attribut %1 ließ sich nicht anlegen</translation>
        </message>
        <message>
            <source>the rows could not be written</source>
            <translation>die Zeilen ließen sich nicht schreiben</translation>
        </message>
        <message>
            <source>a row could not be written</source>
            <translation>eine Zeile ließ sich nicht schreiben</translation>
        </message>
        <message>
            <source>%1 is more than one file and cannot go to standard output</source>
            <translation>%1 besteht aus mehreren Dateien und kann nicht in die Standardausgabe gehen</translation>
        </message>
    </context>
    <context>
        <name>Prefs</name>
        <message>
            <source>The preferences file %1 was not read (%2); the defaults apply.</source>
            <translation>Die Einstellungsdatei %1 wurde nicht gelesen (%2); es gelten die Vorgaben.</translation>
        </message>
    </context>
    <context>
        <name>PrefsFile</name>
        <message>
            <source>larger than %1 MiB</source>
            <translation>größer als %1 MiB</translation>
        </message>
    </context>
    <context>
        <name>Progress</name>
        <message>
            <source>%1 s</source>
            <translation>%L1 s</translation>
        </message>
        <message>
            <source>%1 min %2 s</source>
            <translation>%L1 min %L2 s</translation>
        </message>
        <message>
            <source>%1 h %2 min</source>
            <translation>%L1 h %L2 min</translation>
        </message>
        <message>
            <source>%1/%2 rows</source>
            <translation>%L1/%L2 Zeilen</translation>
        </message>
        <message>
            <source> (%1 %)</source>
            <translation> (%1 %)</translation>
        </message>
        <message>
            <source>, %1 rows/s</source>
            <translation>, %L1 Zeilen/s</translation>
        </message>
        <message>
            <source>, %1 left</source>
            <translation>, noch %1</translation>
        </message>
        <message>
            <source>%1/%2 MB</source>
            <translation>%1/%2 MB</translation>
        </message>
        <message>
            <source>, %1 MB/s</source>
            <translation>, %1 MB/s</translation>
        </message>
    </context>
    <context>
        <name>RequestBudget</name>
        <message>
            <source>The run stopped: today's requests could not be counted in %1 (%2), so the limit set in the preferences (MaxRequestsPerDay) could not be kept.</source>
            <translation>Der Abruf wurde beendet: Die heutigen Anfragen ließen sich in %1 nicht zählen (%2), daher war die Grenze aus den Einstellungen (MaxRequestsPerDay) nicht einzuhalten.</translation>
        </message>
        <message>
            <source>The run stopped at the limit of 1 request a day set in the preferences (MaxRequestsPerDay).</source>
            <translation>Der Abruf wurde an der in den Einstellungen festgelegten Grenze von 1 Anfrage am Tag beendet (MaxRequestsPerDay).</translation>
        </message>
        <message>
            <source>The run stopped at the limit of 1 request a run set in the preferences (MaxRequestsPerRun).</source>
            <translation>Der Abruf wurde an der in den Einstellungen festgelegten Grenze von 1 Anfrage pro Abruf beendet (MaxRequestsPerRun).</translation>
        </message>
        <message>
            <source>The run stopped at the limit of %L1 requests a day set in the preferences (MaxRequestsPerDay).</source>
            <translation>Der Abruf wurde an der in den Einstellungen festgelegten Grenze von %L1 Anfragen am Tag beendet (MaxRequestsPerDay).</translation>
        </message>
        <message>
            <source>The run stopped at the limit of %L1 requests a run set in the preferences (MaxRequestsPerRun).</source>
            <translation>Der Abruf wurde an der in den Einstellungen festgelegten Grenze von %L1 Anfragen pro Abruf beendet (MaxRequestsPerRun).</translation>
        </message>
    </context>
    <context>
        <name>RowPanel</name>
        <message>
            <source>Row panel</source>
            <translation>Zeilenbereich</translation>
        </message>
        <message>
            <source>Select one row to see it here.</source>
            <translation>Wählen Sie eine Zeile, um sie hier zu sehen.</translation>
        </message>
        <message>
            <source>Row #%1: %2</source>
            <translation>Zeile #%1: %2</translation>
        </message>
        <message>
            <source>Asked for: %1</source>
            <translation>Gefragt nach: %1</translation>
        </message>
        <message>
            <source>Coordinates: %1, %2</source>
            <translation>Koordinaten: %1, %2</translation>
        </message>
        <message>
            <source>No outcome: the row was not fetched, and the answer store keeps no answer for it.</source>
            <translation>Kein Ergebnis: Die Zeile wurde nicht abgefragt, und der Antwortspeicher hält keine Antwort für sie.</translation>
        </message>
    </context>
    <context>
        <name>RowRanges</name>
        <message>
            <source>"%1" is not a row number (from 1) or a range of them such as 1-20.</source>
            <translation>„%1“ ist keine Zeilennummer (ab 1) und kein Bereich wie 1-20.</translation>
        </message>
        <message>
            <source>The range "%1" runs backwards.</source>
            <translation>Der Bereich „%1“ läuft rückwärts.</translation>
        </message>
    </context>
    <context>
        <name>SortableListbox</name>
        <message>
            <source>Tabelle sortieren...</source>
            <translation>Tabelle sortieren...</translation>
        </message>
    </context>
    <context>
        <name>SpreadsheetListReader</name>
        <message>
            <source>It is no spreadsheet that can be read.</source>
            <translation>Das ist keine lesbare Tabellendatei.</translation>
        </message>
    </context>
    <context>
        <name>StatusBarWindow</name>
        <message>
            <source>Status</source>
            <translation>Status</translation>
        </message>
    </context>
    <context>
        <name>StoreCommand</name>
        <message>
            <source>"%1" is no store: name an SQLite file or a postgresql:// URI.</source>
            <translation>„%1“ ist kein Antwortspeicher: Geben Sie eine SQLite-Datei oder eine postgresql://-URI an.</translation>
        </message>
        <message>
            <source>The answer store %1 could not be read.</source>
            <translation>Der Antwortspeicher %1 ließ sich nicht lesen.</translation>
        </message>
        <message>
            <source>%L1 answers copied</source>
            <translation>%L1 Antworten kopiert</translation>
        </message>
        <message>
            <source>%L1 answer copied from %2 to %3.</source>
            <translation>%L1 Antwort von %2 nach %3 kopiert.</translation>
        </message>
        <message>
            <source>%L1 answers copied from %2 to %3.</source>
            <translation>%L1 Antworten von %2 nach %3 kopiert.</translation>
        </message>
        <message>
            <source>(none)</source>
            <translation>(keine)</translation>
        </message>
        <message>
            <source>Store: %1
Schema version: %2
Answers: %3
By outcome: %4
By service: %5
By hand: %6
Oldest: %7</source>
            <translation>Speicher: %1
Schemaversion: %2
Antworten: %3
Nach Ergebnis: %4
Nach Dienst: %5
Von Hand: %6
Älteste: %7</translation>
        </message>
        <message>
            <source>Moves answers between answer stores, or tells what one holds. A store is the path of an SQLite file or a PostgreSQL URI (postgresql://user@host:5432/database), as the AnswerStore preference takes it; its password comes from ~/.pgpass or PGPASSWORD.
  copy FROM TO  copy every answer of FROM into TO (a hand answer wins over a service's)
  info STORE    the store's schema version and its counts</source>
            <translation>Kopiert Antworten zwischen Antwortspeichern oder zeigt, was einer enthält. Ein Speicher ist der Pfad einer SQLite-Datei oder eine PostgreSQL-URI (postgresql://benutzer@host:5432/datenbank), wie sie die Einstellung AnswerStore nimmt; das Passwort kommt aus ~/.pgpass oder PGPASSWORD.
  copy FROM TO  jede Antwort aus FROM nach TO kopieren (eine Antwort von Hand hat Vorrang vor der eines Dienstes)
  info STORE    Schemaversion und Zahlen des Speichers</translation>
        </message>
        <message>
            <source>Tell nothing of the progress.</source>
            <translation>Keinen Fortschritt anzeigen.</translation>
        </message>
        <message>
            <source>copy or info.</source>
            <translation>copy oder info.</translation>
        </message>
        <message>
            <source>Use "store copy FROM TO" or "store info STORE".</source>
            <translation>Verwenden Sie „store copy FROM TO“ oder „store info STORE“.</translation>
        </message>
    </context>
    <context>
        <name>TableFiles</name>
        <message>
            <source>standard output</source>
            <translation>Standardausgabe</translation>
        </message>
        <message>
            <source>%1 cannot be written: %2</source>
            <translation>%1 lässt sich nicht schreiben: %2</translation>
        </message>
        <message>
            <source>%1 was not written: %2</source>
            <translation>%1 wurde nicht geschrieben: %2</translation>
        </message>
        <message>
            <source>%1: %2 of the rows have no usable coordinates and were left out.</source>
            <translation>%1: %2 der Zeilen haben keine brauchbaren Koordinaten und wurden weggelassen.</translation>
        </message>
        <message>
            <source>The list may be in Windows Latin-1 or in Mac Roman: give --encoding windows-1252 or --encoding macintosh.</source>
            <translation>Die Liste ist vielleicht in Windows Latin-1 oder Mac Roman: --encoding windows-1252 oder --encoding macintosh angeben.</translation>
        </message>
    </context>
    <context>
        <name>UserPreferences</name>
        <message>
            <source>%1 is not a file and was not read; the defaults apply.</source>
            <translation>%1 ist keine Datei und wurde nicht gelesen; es gelten die Vorgaben.</translation>
        </message>
        <message>
            <source>%1 could not be read (%2); the defaults apply.</source>
            <translation>%1 ließ sich nicht lesen (%2); es gelten die Vorgaben.</translation>
        </message>
        <message>
            <source>%1 was not read (%2); the defaults apply.</source>
            <translation>%1 wurde nicht gelesen (%2); es gelten die Vorgaben.</translation>
        </message>
    </context>
    <context>
        <name>WarnWindow</name>
        <message>
            <source>%1 - Warning</source>
            <translation>%1 - Warnung</translation>
        </message>
    </context>
</TS>
