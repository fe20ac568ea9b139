<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>AboutWindow</name>
        <message>
            <source>Made for turning address lists into map placemarks.</source>
            <translation>Transforme des listes d'adresses en repères sur une carte.</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Infos</translation>
        </message>
    </context>
    <context>
        <name>AddressListReader</name>
        <message>
            <source>The file changed while it was read.</source>
            <translation>Le fichier a changé pendant sa lecture.</translation>
        </message>
    </context>
    <context>
        <name>AnswerStore</name>
        <message>
            <source>Qt's SQLite driver is not installed</source>
            <translation>le pilote SQLite de Qt n'est pas installé</translation>
        </message>
        <message>
            <source>its folder %1 could not be created</source>
            <translation>son dossier %1 n'a pas pu être créé</translation>
        </message>
        <message>
            <source>the file is no answer store</source>
            <translation>le fichier n'est pas un cache des réponses</translation>
        </message>
        <message>
            <source>its schema version is %1; this plotfinch reads version %2</source>
            <translation>sa version de schéma est %1 ; ce plotfinch lit la version %2</translation>
        </message>
        <message>
            <source>The answer store %1 could not be used (%2); the run went on without it.</source>
            <translation>Le cache des réponses %1 n'a pas pu être utilisé (%2) ; le traitement a continué sans lui.</translation>
        </message>
        <message>
            <source>The answer store %1 could not keep answers (%2); the run went on without keeping them.</source>
            <translation>Le cache des réponses %1 n'a pas pu conserver les réponses (%2) ; le traitement a continué sans les conserver.</translation>
        </message>
        <message>
            <source>its folder could not be created</source>
            <translation>son dossier n'a pas pu être créé</translation>
        </message>
        <message>
            <source>The answer store %1 could not be used (%2); the run went on with the answer store %3.</source>
            <translation>Le cache des réponses %1 n'a pas pu être utilisé (%2) ; le traitement a continué avec le cache des réponses %3.</translation>
        </message>
        <message>
            <source>Qt's PostgreSQL driver is not installed</source>
            <translation>le pilote PostgreSQL de Qt n'est pas installé</translation>
        </message>
    </context>
    <context>
        <name>App</name>
        <message>
            <source>Really like to quit?</source>
            <translation>Vraiment quitter ?</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>Oui</translation>
        </message>
        <message>
            <source>No</source>
            <translation>Non</translation>
        </message>
    </context>
    <context>
        <name>CandidatesDialog</name>
        <message>
            <source>Other candidates</source>
            <translation>Autres candidats</translation>
        </message>
        <message>
            <source>Place</source>
            <translation>Lieu</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>Distance</source>
            <translation>Distance</translation>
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
            <translation>Annuler</translation>
        </message>
    </context>
    <context>
        <name>ColumnChoiceDialog</name>
        <message>
            <source>Columns of the list</source>
            <translation>Colonnes de la liste</translation>
        </message>
        <message>
            <source> (state, province, county)</source>
            <translation> (État, province, comté)</translation>
        </message>
        <message>
            <source>Character set</source>
            <translation>Jeu de caractères</translation>
        </message>
        <message>
            <source>The first rows of the list:</source>
            <translation>Les premières lignes de la liste :</translation>
        </message>
        <message>
            <source>(none)</source>
            <translation>(aucune)</translation>
        </message>
        <message>
            <source>Request of the first row</source>
            <translation>Requête de la première ligne</translation>
        </message>
    </context>
    <context>
        <name>ColumnMapping</name>
        <message>
            <source>"%1" names no column of plotfinch: use name, description, street, zip, city, country, latitude, longitude or region, then "=" and the list's column.</source>
            <translation>« %1 » ne nomme aucune colonne de plotfinch : utilisez name, description, street, zip, city, country, latitude, longitude ou region, puis « = » et la colonne de la liste.</translation>
        </message>
        <message>
            <source>The list has no column "%1".</source>
            <translation>La liste n'a pas de colonne « %1 ».</translation>
        </message>
        <message>
            <source>Only street may join two columns.</source>
            <translation>Seul street peut réunir deux colonnes.</translation>
        </message>
    </context>
    <context>
        <name>CommandLine</name>
        <message>
            <source>Character set of INPUT: utf-8, windows-1252 or macintosh. Without it, a tab-separated list is read as utf-8, and a CSV list (or any list with --map) as utf-8 where its text is valid UTF-8, else as windows-1252; a spreadsheet names its own.</source>
            <translation>Jeu de caractères d'INPUT : utf-8, windows-1252 ou macintosh. Sans cette option, une liste séparée par des tabulations est lue en utf-8, et une liste CSV (ou toute liste avec --map) en utf-8 si son texte est de l'UTF-8 valide, sinon en windows-1252 ; un classeur indique le sien.</translation>
        </message>
        <message>
            <source>Save the placemark table to FILE (- for standard output).</source>
            <translation>Enregistrer le tableau des repères dans FILE (- pour la sortie standard).</translation>
        </message>
        <message>
            <source>Save the KML document to FILE (- for standard output).</source>
            <translation>Enregistrer le document KML dans FILE (- pour la sortie standard).</translation>
        </message>
        <message>
            <source>Geocode only these rows of INPUT, numbered from 1, such as 1-20,35.</source>
            <translation>Géocoder seulement ces lignes d'INPUT, numérotées à partir de 1, par exemple 1-20,35.</translation>
        </message>
        <message>
            <source>Geocode only the rows whose latitude or longitude is empty, "error" or "data".</source>
            <translation>Géocoder seulement les lignes dont la latitude ou la longitude est vide, « error » ou « data ».</translation>
        </message>
        <message>
            <source>Tell nothing of the progress.</source>
            <translation>N'afficher aucune progression.</translation>
        </message>
        <message>
            <source>Tell how many requests the run would send and show the first (the key blanked), without sending any or saving anything.</source>
            <translation>Indiquer combien de requêtes le traitement enverrait et afficher la première (sans la clé), sans rien envoyer ni enregistrer.</translation>
        </message>
        <message>
            <source>No INPUT given: name the address list to read.</source>
            <translation>Aucun INPUT indiqué : indiquez la liste d'adresses à lire.</translation>
        </message>
        <message>
            <source>Only one INPUT is read; "%1" is one too many.</source>
            <translation>Un seul INPUT est lu ; « %1 » est de trop.</translation>
        </message>
        <message>
            <source>--%1 is given more than once.</source>
            <translation>--%1 est indiqué plusieurs fois.</translation>
        </message>
        <message>
            <source>Unknown --encoding "%1": use utf-8, windows-1252 or macintosh.</source>
            <translation>--encoding inconnu : « %1 » ; utilisez utf-8, windows-1252 ou macintosh.</translation>
        </message>
        <message>
            <source>An output needs a file name, or - for standard output.</source>
            <translation>Une sortie demande un nom de fichier, ou - pour la sortie standard.</translation>
        </message>
        <message>
            <source>Name at least one output: --tab FILE or --kml FILE.</source>
            <translation>Indiquez au moins une sortie : --tab FILE ou --kml FILE.</translation>
        </message>
        <message>
            <source>Name one output: --tab FILE or --kml FILE.</source>
            <translation>Indiquez une sortie : --tab FILE ou --kml FILE.</translation>
        </message>
        <message>
            <source>Only one output can go to standard output.</source>
            <translation>Une seule sortie peut aller vers la sortie standard.</translation>
        </message>
        <message>
            <source>--tab and --kml name the same file.</source>
            <translation>--tab et --kml désignent le même fichier.</translation>
        </message>
        <message>
            <source>--rows is given more than once.</source>
            <translation>--rows est indiqué plusieurs fois.</translation>
        </message>
        <message>
            <source>The address list to read: tab-separated, CSV (.csv; its character set detected unless --encoding is given), a spreadsheet (.xlsx, .ods), or - for tab-separated or CSV text on standard input.</source>
            <translation>La liste d'adresses à lire : séparée par des tabulations, CSV (.csv ; son jeu de caractères est détecté sauf si --encoding est indiqué), un classeur (.xlsx, .ods), ou - pour du texte à tabulations ou CSV sur l'entrée standard.</translation>
        </message>
        <message>
            <source>Geocodes the rows of an address list as the window's "Fetch geocoordinates..." does (the same preferences file and answer store), then saves the list. Ctrl+C cancels and saves the rows done so far.</source>
            <translation>Géocode les lignes d'une liste d'adresses comme « Géocoder... » dans la fenêtre (mêmes préférences, même cache des réponses), puis enregistre la liste. Ctrl+C annule et enregistre les lignes déjà traitées.</translation>
        </message>
        <message>
            <source>Saves an address list as a placemark table or a KML document, without the network.</source>
            <translation>Enregistre une liste d'adresses comme tableau de repères ou document KML, sans le réseau.</translation>
        </message>
        <message>
            <source>Address lists to map placemarks. Without arguments plotfinch opens its window; with a command it works without one:
  geocode  geocode an address list and save it
  convert  save an address list as a placemark table or KML document
  store    copy answers between answer stores, or tell what one holds
"plotfinch COMMAND --help" tells more of each.</source>
            <translation>Des listes d'adresses aux repères sur une carte. Sans argument, plotfinch ouvre sa fenêtre ; avec une commande, il travaille sans elle :
  geocode  géocoder une liste d'adresses et l'enregistrer
  convert  enregistrer une liste d'adresses comme tableau de repères ou document KML
  store    copier les réponses d'un cache des réponses à un autre, ou dire ce qu'il contient
« plotfinch COMMAND --help » en dit plus sur chacune.</translation>
        </message>
        <message>
            <source>geocode, convert or store.</source>
            <translation>geocode, convert ou store.</translation>
        </message>
        <message>
            <source>No command given.</source>
            <translation>Aucune commande indiquée.</translation>
        </message>
        <message>
            <source>Unknown command "%1": use geocode, convert or store.</source>
            <translation>Commande inconnue : « %1 » ; utilisez geocode, convert ou store.</translation>
        </message>
        <message>
            <source>Try "%1 --help".</source>
            <translation>Essayez « %1 --help ».</translation>
        </message>
        <message>
            <source>Ask the service for every row geocoded, even where the answer store holds an answer.</source>
            <translation>Interroger le service pour chaque ligne, même si le cache des réponses a déjà une réponse.</translation>
        </message>
        <message>
            <source>The sheet of a spreadsheet INPUT to read; the first with a header row if not given.</source>
            <translation>La feuille du classeur INPUT à lire ; sans indication, la première qui a une ligne d'en-tête.</translation>
        </message>
        <message>
            <source>Which columns of INPUT fill plotfinch's, such as street=Address 1+Address 2,zip=Postal,city=Town,region=State; the others by their names. If not given: the choice the window remembers for a CSV list or a spreadsheet with the same columns, else the names.</source>
            <translation>Quelles colonnes d'INPUT remplissent celles de plotfinch, par exemple street=Address 1+Address 2,zip=Postal,city=Town,region=State ; les autres selon leur nom. Sans indication : le choix retenu par la fenêtre pour une liste CSV ou un classeur aux mêmes colonnes, sinon les noms.</translation>
        </message>
        <message>
            <source>Save the list with its outcomes to FILE, in the format its extension names: %1 (- for standard output, with --format). May be given more than once.</source>
            <translation>Enregistrer la liste avec ses résultats dans FILE, au format que nomme son extension : %1 (- pour la sortie standard, avec --format). Peut être donné plusieurs fois.</translation>
        </message>
        <message>
            <source>The format of each --out FILE whose name has none of those extensions.</source>
            <translation>Le format de chaque --out FILE dont le nom n'a aucune de ces extensions.</translation>
        </message>
        <message>
            <source>Unknown --format "%1": use %2.</source>
            <translation>--format "%1" inconnu : utilisez %2.</translation>
        </message>
        <message>
            <source>--out %1: the name has no extension of a format (%2); name one with --format.</source>
            <translation>--out %1 : le nom n'a l'extension d'aucun format (%2) ; indiquez-en un avec --format.</translation>
        </message>
        <message>
            <source>The output %1 is the INPUT %2.</source>
            <translation>La sortie %1 est INPUT %2.</translation>
        </message>
        <message>
            <source>%1 and %2 name the same file.</source>
            <translation>%1 et %2 désignent le même fichier.</translation>
        </message>
    </context>
    <context>
        <name>DisplayCheck</name>
        <message>
            <source>no display was found; "plotfinch geocode" and "plotfinch convert" work without one.</source>
            <translation>aucun affichage trouvé ; « plotfinch geocode » et « plotfinch convert » fonctionnent sans.</translation>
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
            <translation>Shapefile ESRI</translation>
        </message>
        <message>
            <source>ESRI Shapefile, zipped</source>
            <translation>Shapefile ESRI, compressé en zip</translation>
        </message>
        <message>
            <source>FlatGeobuf</source>
            <translation>FlatGeobuf</translation>
        </message>
        <message>
            <source>GPX waypoints</source>
            <translation>Points de cheminement GPX</translation>
        </message>
        <message>
            <source>KML with all attributes</source>
            <translation>KML avec tous les attributs</translation>
        </message>
        <message>
            <source>CSV</source>
            <translation>CSV</translation>
        </message>
        <message>
            <source>Excel workbook</source>
            <translation>Classeur Excel</translation>
        </message>
        <message>
            <source>OpenDocument spreadsheet</source>
            <translation>Classeur OpenDocument</translation>
        </message>
    </context>
    <context>
        <name>GeocodeCommand</name>
        <message>
            <source>First request: %1</source>
            <translation>Première requête : %1</translation>
        </message>
        <message>
            <source>--rows names row %1, but %2 has %3 rows.</source>
            <translation>--rows indique la ligne %L1, mais %2 n'a que %L3 lignes.</translation>
        </message>
    </context>
    <context>
        <name>GeocodingCost</name>
        <message>
            <source>%1 to ask the service</source>
            <translation>%L1 à demander au service</translation>
        </message>
        <message>
            <source>, %1 in the answer store</source>
            <translation>, %L1 dans le cache des réponses</translation>
        </message>
        <message>
            <source>, 1 duplicate</source>
            <translation>, 1 doublon</translation>
        </message>
        <message>
            <source>, %1 duplicates</source>
            <translation>, %L1 doublons</translation>
        </message>
    </context>
    <context>
        <name>GeocodingCounts</name>
        <message>
            <source>1 row: </source>
            <translation>1 ligne : </translation>
        </message>
        <message>
            <source>%1 rows: </source>
            <translation>%L1 lignes : </translation>
        </message>
        <message numerus="yes">
            <source>%n found</source>
            <translation>
                <numerusform>%Ln trouvée</numerusform>
                <numerusform>%Ln trouvées</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source> (%n partial)</source>
            <translation>
                <numerusform> (%Ln partielle)</numerusform>
                <numerusform> (%Ln partielles)</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n not found</source>
            <translation>
                <numerusform>%Ln introuvable</numerusform>
                <numerusform>%Ln introuvables</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n without coordinates</source>
            <translation>
                <numerusform>%Ln sans coordonnées</numerusform>
                <numerusform>%Ln sans coordonnées</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>; %n from the answer store</source>
            <translation>
                <numerusform>; %Ln du cache des réponses</numerusform>
                <numerusform>; %Ln du cache des réponses</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n not asked</source>
            <translation>
                <numerusform>%Ln non demandée</numerusform>
                <numerusform>%Ln non demandées</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n no address</source>
            <translation>
                <numerusform>%Ln sans adresse</numerusform>
                <numerusform>%Ln sans adresse</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>, %n still not found (answer store)</source>
            <translation>
                <numerusform>, %Ln toujours introuvable (cache des réponses)</numerusform>
                <numerusform>, %Ln toujours introuvables (cache des réponses)</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>GeocodingOutcome</name>
        <message>
            <source>Not asked</source>
            <translation>Non demandée</translation>
        </message>
        <message>
            <source>Found, matching only part of the address</source>
            <translation>Trouvée, ne correspond qu'à une partie de l'adresse</translation>
        </message>
        <message>
            <source>Found, approximate location</source>
            <translation>Trouvée, emplacement approximatif</translation>
        </message>
        <message>
            <source>Found</source>
            <translation>Trouvée</translation>
        </message>
        <message>
            <source>Not found</source>
            <translation>Introuvable</translation>
        </message>
        <message>
            <source>Without coordinates: the service answered a coordinate of 0</source>
            <translation>Sans coordonnées : le service a répondu par une coordonnée nulle</translation>
        </message>
        <message>
            <source>Status: %1</source>
            <translation>État : %1</translation>
        </message>
        <message>
            <source>Address: %1</source>
            <translation>Adresse : %1</translation>
        </message>
        <message>
            <source>Location type: %1</source>
            <translation>Type d'emplacement : %1</translation>
        </message>
        <message>
            <source>From the answer store, kept %1</source>
            <translation>Du cache des réponses, conservée le %1</translation>
        </message>
        <message>
            <source>Changed since it was fetched</source>
            <translation>Modifiée depuis le géocodage</translation>
        </message>
        <message>
            <source>Set by hand</source>
            <translation>Placée à la main</translation>
        </message>
        <message>
            <source>Without coordinates: the service named a place but gave none</source>
            <translation>Sans coordonnées : le service a nommé un lieu sans en donner</translation>
        </message>
        <message>
            <source>No address: the row was not asked</source>
            <translation>Sans adresse : la ligne n'a pas été demandée</translation>
        </message>
    </context>
    <context>
        <name>GeocodingReply</name>
        <message>
            <source>The reply was not the JSON that a %1 service answers.</source>
            <translation>La réponse n'était pas le JSON que renvoie un service %1.</translation>
        </message>
        <message>
            <source>no content type</source>
            <translation>aucun type de contenu</translation>
        </message>
        <message>
            <source>The service answered with an error, without a message.</source>
            <translation>Le service a répondu par une erreur, sans message.</translation>
        </message>
    </context>
    <context>
        <name>GeocodingRun</name>
        <message>
            <source>No answer from %1 within %2 second.</source>
            <translation>Aucune réponse de %1 en %2 seconde.</translation>
        </message>
        <message>
            <source>No answer from %1 within %2 seconds.</source>
            <translation>Aucune réponse de %1 en %L2 secondes.</translation>
        </message>
        <message>
            <source>The reply was larger than %1 MiB.</source>
            <translation>La réponse dépassait %L1 Mio.</translation>
        </message>
        <message>
            <source>The reply was not well-formed HTTP.</source>
            <translation>La réponse n'était pas du HTTP valide.</translation>
        </message>
        <message>
            <source>Connection refused by %1.</source>
            <translation>Connexion refusée par %1.</translation>
        </message>
        <message>
            <source>Host %1 not found.</source>
            <translation>Hôte %1 introuvable.</translation>
        </message>
        <message>
            <source>%1 closed the connection before the reply was complete.</source>
            <translation>%1 a fermé la connexion avant la fin de la réponse.</translation>
        </message>
        <message>
            <source>The connection to %1 timed out.</source>
            <translation>La connexion à %1 a expiré.</translation>
        </message>
        <message>
            <source>No secure connection to %1 could be set up.</source>
            <translation>Impossible d'établir une connexion sécurisée avec %1.</translation>
        </message>
        <message>
            <source>The network is not available.</source>
            <translation>Le réseau n'est pas disponible.</translation>
        </message>
        <message>
            <source>The service redirected the request too often.</source>
            <translation>Le service a redirigé la requête trop souvent.</translation>
        </message>
        <message>
            <source>The service redirected the request to an address that is not followed.</source>
            <translation>Le service a redirigé la requête vers une adresse que plotfinch ne suit pas.</translation>
        </message>
        <message>
            <source>The reply's compressed body was corrupt or too large to unpack.</source>
            <translation>Le contenu compressé de la réponse était corrompu ou trop volumineux pour être décompressé.</translation>
        </message>
        <message>
            <source>The transfer from %1 failed (network error %2).</source>
            <translation>Le transfert depuis %1 a échoué (erreur réseau %2).</translation>
        </message>
        <message>
            <source>The service answered HTTP %1.</source>
            <translation>Le service a répondu HTTP %1.</translation>
        </message>
        <message>
            <source>The address table changed during the run; nothing more was written.</source>
            <translation>Le tableau d'adresses a changé pendant le traitement ; rien de plus n'a été écrit.</translation>
        </message>
        <message>
            <source>GeocodingProtocol "%1" is none of %2.</source>
            <translation>GeocodingProtocol « %1 » ne fait pas partie de %2.</translation>
        </message>
        <message>
            <source>The %1 protocol has no service of its own: GeocodingService must be set to the base of the service to ask.</source>
            <translation>Le protocole %1 n'a pas de service par défaut : GeocodingService doit indiquer l'adresse de base du service à interroger.</translation>
        </message>
        <message>
            <source>GeocodingService "%1" is not a host, host:port or http(s):// base.</source>
            <translation>GeocodingService « %1 » n'est ni un hôte, ni host:port, ni une adresse de base http(s)://.</translation>
        </message>
        <message>
            <source>Do you which to fetch geo ccorsinates now?</source>
            <translation>Obtenir les coordonnées maintenant ?</translation>
        </message>
        <message>
            <source>fetching geodata(hit ESC to cancel)...</source>
            <translation>Récupération des coordonnées (Échap pour annuler)...</translation>
        </message>
        <message>
            <source>Fetching geodata finished.</source>
            <translation>Les coordonnées sont récupérées.</translation>
        </message>
        <message>
            <source>Fetching geodata: Cancelled by user.</source>
            <translation>Récupération des coordonnées : annulée par l'utilisateur.</translation>
        </message>
        <message>
            <source>A communication error occurred.</source>
            <translation>Une erreur de communication s'est produite.</translation>
        </message>
        <message>
            <source>The reply from %1 was no geocoding reply (%2).</source>
            <translation>La réponse de %1 n'était pas une réponse de géocodage (%2).</translation>
        </message>
    </context>
    <context>
        <name>HandPosition</name>
        <message>
            <source>Both may be typed into either cell as "48.1372, 11.5755".</source>
            <translation>Les deux peuvent être saisies ensemble dans l’une ou l’autre cellule, par exemple « 48.1372, 11.5755 ».</translation>
        </message>
        <message>
            <source>The row has no longitude yet: type both coordinates. </source>
            <translation>La ligne n’a pas encore de longitude : saisissez les deux coordonnées. </translation>
        </message>
        <message>
            <source>The row has no latitude yet: type both coordinates. </source>
            <translation>La ligne n’a pas encore de latitude : saisissez les deux coordonnées. </translation>
        </message>
        <message>
            <source>A latitude is a decimal number from -90 to 90, a longitude one from -180 to 180, with "." as the point, such as 48.1372. </source>
            <translation>Une latitude est un nombre décimal de -90 à 90, une longitude un nombre de -180 à 180, avec « . » comme séparateur décimal, par exemple 48.1372. </translation>
        </message>
    </context>
    <context>
        <name>ImportRefusal</name>
        <message>
            <source>Found: nothing (the first line is empty).</source>
            <translation>Trouvé : rien (la première ligne est vide).</translation>
        </message>
        <message>
            <source>Found: %1</source>
            <translation>Trouvé : %1</translation>
        </message>
        <message>
            <source>, and %1 more</source>
            <translation>, et %L1 autres</translation>
        </message>
        <message>
            <source>Expected: %1 or %2, or a common name for one of them such as "Straße", "PLZ", "Ort", "postcode" or "town".</source>
            <translation>Attendu : %1 ou %2, ou un nom courant de l'une d'elles comme « Straße », « PLZ », « Ort », « postcode » ou « town ».</translation>
        </message>
        <message>
            <source>a folder</source>
            <translation>un dossier</translation>
        </message>
        <message>
            <source>a named pipe (FIFO)</source>
            <translation>un tube nommé (FIFO)</translation>
        </message>
        <message>
            <source>a socket</source>
            <translation>un socket</translation>
        </message>
        <message>
            <source>a device</source>
            <translation>un périphérique</translation>
        </message>
        <message>
            <source>Line %1 is not UTF-8 text.
The list may be in Windows Latin-1 ("WinLatin1", windows-1252) or in Mac Roman ("MacRoman", macintosh): choose one of those.</source>
            <translation>La ligne %L1 n'est pas du texte UTF-8.
La liste est peut-être en Windows Latin-1 (« WinLatin1 », windows-1252) ou en Mac Roman (« MacRoman », macintosh) : choisissez l'un des deux.</translation>
        </message>
        <message>
            <source>Line %1 is longer than %2 MiB: this is not an address list.</source>
            <translation>La ligne %L1 dépasse %L2 Mio : ce n'est pas une liste d'adresses.</translation>
        </message>
        <message>
            <source>The list must be tab-separated: its first line holds %1 but no tab.
Save it as tab-separated text and load that.</source>
            <translation>La liste doit être séparée par des tabulations : sa première ligne contient des %1 mais aucune tabulation.
Enregistrez-la en texte séparé par des tabulations et chargez celui-ci.</translation>
        </message>
        <message>
            <source>commas</source>
            <translation>virgules</translation>
        </message>
        <message>
            <source>semicolons</source>
            <translation>points-virgules</translation>
        </message>
        <message>
            <source>The first line names no known column.</source>
            <translation>La première ligne ne nomme aucune colonne connue.</translation>
        </message>
        <message>
            <source>Only files can be loaded, and this is %1.</source>
            <translation>Seuls des fichiers peuvent être chargés, et ceci est %1.</translation>
        </message>
        <message>
            <source>The quoted field that begins on line %1 never ends.
Close its quote (a quote inside a quoted field is written twice) and load the list again.</source>
            <translation>Le champ entre guillemets qui commence à la ligne %L1 ne se termine jamais.
Fermez son guillemet (un guillemet à l'intérieur s'écrit deux fois) et chargez à nouveau la liste.</translation>
        </message>
        <message>
            <source>The column choice cannot be used.</source>
            <translation>Le choix des colonnes ne peut pas être utilisé.</translation>
        </message>
        <message>
            <source>The spreadsheet cannot be opened.</source>
            <translation>Le classeur ne peut pas être ouvert.</translation>
        </message>
        <message>
            <source>If it is protected by a password, save it without one, or save it as CSV, and load that.</source>
            <translation>S'il est protégé par un mot de passe, enregistrez-le sans mot de passe ou en CSV, et chargez ce fichier.</translation>
        </message>
        <message>
            <source>No sheet has a header row.
Put the column names in the first row of the sheet to read.</source>
            <translation>Aucune feuille n'a de ligne d'en-tête.
Mettez les noms des colonnes dans la première ligne de la feuille à lire.</translation>
        </message>
        <message>
            <source>The sheet "%1" has no header row.
Put the column names in its first row, or choose another sheet.</source>
            <translation>La feuille « %1 » n'a pas de ligne d'en-tête.
Mettez les noms des colonnes dans sa première ligne, ou choisissez une autre feuille.</translation>
        </message>
    </context>
    <context>
        <name>MainMenue</name>
        <message>
            <source>File</source>
            <translation>Fichier</translation>
        </message>
        <message>
            <source>About plotfinch</source>
            <translation>À propos de plotfinch</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Quitter</translation>
        </message>
    </context>
    <context>
        <name>MapPage</name>
        <message>
            <source>en</source>
            <translation>fr</translation>
        </message>
        <message>
            <source>needs a look</source>
            <translation>à vérifier</translation>
        </message>
        <message>
            <source>%1 rows here</source>
            <translation>%1 lignes ici</translation>
        </message>
        <message>
            <source>and %1 more</source>
            <translation>et %1 de plus</translation>
        </message>
        <message>
            <source>%1 rows</source>
            <translation>%1 lignes</translation>
        </message>
        <message>
            <source>, %1 need a look</source>
            <translation>, dont %1 à vérifier</translation>
        </message>
        <message>
            <source>no coordinates</source>
            <translation>pas de coordonnées</translation>
        </message>
        <message>
            <source>Show %1 more of %2</source>
            <translation>Afficher %1 de plus sur %2</translation>
        </message>
        <message>
            <source>All rows on a map</source>
            <translation>Toutes les lignes sur une carte</translation>
        </message>
        <message>
            <source>%1 rows on the map</source>
            <translation>Lignes sur la carte : %1</translation>
        </message>
        <message>
            <source>a row</source>
            <translation>une ligne</translation>
        </message>
        <message>
            <source>a row that needs a look</source>
            <translation>une ligne à vérifier</translation>
        </message>
        <message>
            <source>several rows: click to zoom in</source>
            <translation>plusieurs lignes : cliquer pour zoomer</translation>
        </message>
        <message>
            <source>several rows, some need a look</source>
            <translation>plusieurs lignes, dont certaines à vérifier</translation>
        </message>
        <message>
            <source>Rows without usable coordinates: %1</source>
            <translation>Lignes sans coordonnées utilisables : %1</translation>
        </message>
        <message>
            <source>None: every row is on the map.</source>
            <translation>Aucune : toutes les lignes sont sur la carte.</translation>
        </message>
        <message>
            <source>Map library: Leaflet, %1 Vladimir Agafonkin and CloudMade, BSD 2-Clause License.</source>
            <translation>Bibliothèque cartographique : Leaflet, %1 Vladimir Agafonkin et CloudMade, licence BSD à 2 clauses.</translation>
        </message>
        <message>
            <source>Map data %1 OpenStreetMap contributors.</source>
            <translation>Données cartographiques %1 les contributeurs d'OpenStreetMap.</translation>
        </message>
        <message>
            <source>all rows on a map</source>
            <translation>toutes les lignes sur une carte</translation>
        </message>
        <message>
            <source>map pane</source>
            <translation>volet de carte</translation>
        </message>
        <message>
            <source>%1 contributors</source>
            <translation>les contributeurs d'%1</translation>
        </message>
    </context>
    <context>
        <name>MapPane</name>
        <message>
            <source>Map pane</source>
            <translation>Volet de carte</translation>
        </message>
        <message>
            <source>The map cannot be shown: the preferences key MapTiles holds no usable tile address.</source>
            <translation>La carte ne peut pas être affichée : la clé MapTiles des préférences ne contient aucune adresse de tuiles utilisable.</translation>
        </message>
        <message>
            <source>The map cannot be shown: the map library Leaflet is not installed (missing: %1). Install the Debian package libjs-leaflet.</source>
            <translation>La carte ne peut pas être affichée : la bibliothèque cartographique Leaflet n'est pas installée (manquant : %1). Installez le paquet Debian libjs-leaflet.</translation>
        </message>
        <message>
            <source>The map cannot be shown here: the web view that draws it did not start. "All rows on a map..." still shows the rows in the browser.</source>
            <translation>La carte ne peut pas être affichée ici : la vue web qui la dessine n'a pas démarré. « Toutes les lignes sur une carte... » affiche toujours les lignes dans le navigateur.</translation>
        </message>
        <message>
            <source>drawing the map pane(hit ESC to skip)...</source>
            <translation>Dessin du volet de carte (Échap pour passer)...</translation>
        </message>
    </context>
    <context>
        <name>MapPaneChannel</name>
        <message>
            <source>Put row #%1 here</source>
            <translation>Placer la ligne n°%1 ici</translation>
        </message>
        <message>
            <source>Other candidates...</source>
            <translation>Autres candidats...</translation>
        </message>
    </context>
    <context>
        <name>NeueKarteWindow</name>
        <message>
            <source>Choose File...</source>
            <translation>Ouvrir...</translation>
        </message>
        <message>
            <source>Fetch geocoordinates...</source>
            <translation>Géocoder...</translation>
        </message>
        <message>
            <source>Save tab-file...</source>
            <translation>Exporter tab...</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Quitter</translation>
        </message>
        <message>
            <source>Show in browser</source>
            <translation>Dans le navigateur</translation>
        </message>
        <message>
            <source>Save kml-file...</source>
            <translation>Exporter KML...</translation>
        </message>
        <message>
            <source>Remove row(s)...</source>
            <translation>Supprimer...</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Infos</translation>
        </message>
        <message>
            <source>by address...</source>
            <translation>par adresse...</translation>
        </message>
        <message>
            <source>by geocoordinates...</source>
            <translation>par coordonnées...</translation>
        </message>
        <message>
            <source>Really remove selected rows?</source>
            <translation>Supprimer vraiment les lignes sélectionnées ?</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Abbrechen</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Please select textencoding to use.</source>
            <translation>Veuillez choisir l'encodage du texte.</translation>
        </message>
        <message>
            <source>All</source>
            <translation>Toutes</translation>
        </message>
        <message>
            <source>Selected</source>
            <translation>Sélection</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Selected, %1</source>
            <translation>Sélection, %1</translation>
        </message>
        <message>
            <source>Commands</source>
            <translation>Commandes</translation>
        </message>
        <message>
            <source>Address data is not complete.</source>
            <translation>L'adresse est incomplète.</translation>
        </message>
        <message>
            <source>Geodata is not complete.</source>
            <translation>Les coordonnées sont incomplètes.</translation>
        </message>
        <message>
            <source>All rows on a map...</source>
            <translation>Toutes les lignes sur une carte...</translation>
        </message>
        <message>
            <source>The preferences key MapTiles holds no usable tile address.</source>
            <translation>La clé MapTiles des préférences ne contient aucune adresse de tuiles utilisable.</translation>
        </message>
        <message>
            <source>It takes an http:// or https:// address with {z}, {x} and {y}, such as %1.</source>
            <translation>Elle attend une adresse http:// ou https:// avec {z}, {x} et {y}, par exemple %1.</translation>
        </message>
        <message>
            <source>The map library Leaflet is not installed.</source>
            <translation>La bibliothèque cartographique Leaflet n'est pas installée.</translation>
        </message>
        <message>
            <source>Missing: %1</source>
            <translation>Manquant : %1</translation>
        </message>
        <message>
            <source>Install the Debian package libjs-leaflet.</source>
            <translation>Installez le paquet Debian libjs-leaflet.</translation>
        </message>
        <message>
            <source>saving file(hit ESC to cancel)...</source>
            <translation>Enregistrement du fichier (Échap pour annuler)...</translation>
        </message>
        <message>
            <source>reading address list(hit ESC to cancel)...</source>
            <translation>Lecture de la liste d’adresses (Échap pour annuler)...</translation>
        </message>
        <message>
            <source>writing map page(hit ESC to cancel)...</source>
            <translation>Écriture de la page de carte (Échap pour annuler)...</translation>
        </message>
        <message>
            <source>Load with column choice...</source>
            <translation>Charger avec choix des colonnes...</translation>
        </message>
        <message>
            <source>Paste list</source>
            <translation>Coller la liste</translation>
        </message>
        <message>
            <source>Sheet</source>
            <translation>Feuille</translation>
        </message>
        <message>
            <source>The workbook has several sheets. Which one holds the list?</source>
            <translation>Le classeur a plusieurs feuilles. Laquelle contient la liste ?</translation>
        </message>
        <message>
            <source>Save as...</source>
            <translation>Enregistrer sous...</translation>
        </message>
        <message>
            <source>%1 of the rows have no usable coordinates and were left out: %2 holds only places with a position.</source>
            <translation>%1 des lignes n'ont pas de coordonnées utilisables et ont été omises : %2 ne contient que des lieux ayant une position.</translation>
        </message>
        <message>
            <source>Other candidates...</source>
            <translation>Autres candidats...</translation>
        </message>
        <message>
            <source>The service offered no other places for this address.</source>
            <translation>Le service n'a proposé aucun autre lieu pour cette adresse.</translation>
        </message>
        <message>
            <source>With CandidatesPerRequest set to 5 in the preferences, a run asks the service for up to five places for each address.</source>
            <translation>Avec CandidatesPerRequest à 5 dans les préférences, une exécution demande au service jusqu'à cinq lieux pour chaque adresse.</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Redo</source>
            <translation>Rétablir</translation>
        </message>
        <message>
            <source>Next row that needs a look</source>
            <translation>Ligne à vérifier suivante</translation>
        </message>
        <message>
            <source>Previous row that needs a look</source>
            <translation>Ligne à vérifier précédente</translation>
        </message>
        <message>
            <source>1 row needs a look</source>
            <translation>1 ligne à vérifier</translation>
        </message>
        <message>
            <source>%1 rows need a look</source>
            <translation>%L1 lignes à vérifier</translation>
        </message>
        <message>
            <source>removing rows(hit ESC to cancel)...</source>
            <translation>Suppression des lignes (Échap pour annuler)...</translation>
        </message>
        <message>
            <source>removing rows...</source>
            <translation>Suppression des lignes...</translation>
        </message>
        <message>
            <source>putting rows back...</source>
            <translation>Remise en place des lignes...</translation>
        </message>
        <message>
            <source>looking up the answer store(hit ESC to skip)...</source>
            <translation>Recherche dans le cache des réponses (Échap pour passer)...</translation>
        </message>
        <message>
            <source>counting the requests(hit ESC to skip)...</source>
            <translation>Décompte des requêtes (Échap pour passer)...</translation>
        </message>
    </context>
    <context>
        <name>OgrSave</name>
        <message>
            <source>GDAL has no %1 driver</source>
            <translation>GDAL n'a pas de pilote %1</translation>
        </message>
        <message>
            <source>the file could not be created</source>
            <translation>le fichier n'a pas pu être créé</translation>
        </message>
        <message>
            <source>the layer could not be created</source>
            <translation>la couche n'a pas pu être créée</translation>
        </message>
        <message>
            <source>the attribute %1 could not be made</source>
            <translation>l'attribut %1 n'a pas pu être créé</translation>
        </message>
        <message>
            <source>the rows could not be written</source>
            <translation>les lignes n'ont pas pu être écrites</translation>
        </message>
        <message>
            <source>a row could not be written</source>
            <translation>une ligne n'a pas pu être écrite</translation>
        </message>
        <message>
            <source>%1 is more than one file and cannot go to standard output</source>
            <translation>%1 comporte plusieurs fichiers et ne peut pas aller vers la sortie standard</translation>
        </message>
    </context>
    <context>
        <name>Prefs</name>
        <message>
            <source>The preferences file %1 was not read (%2); the defaults apply.</source>
            <translation>Le fichier de préférences %1 n'a pas été lu (%2) ; les valeurs par défaut s'appliquent.</translation>
        </message>
    </context>
    <context>
        <name>PrefsFile</name>
        <message>
            <source>larger than %1 MiB</source>
            <translation>plus de %1 Mio</translation>
        </message>
    </context>
    <context>
        <name>Progress</name>
        <message>
            <source>%1 s</source>
            <translation>%L1 s</translation>
        </message>
        <message>
            <source>%1 min %2 s</source>
            <translation>%L1 min %L2 s</translation>
        </message>
        <message>
            <source>%1 h %2 min</source>
            <translation>%L1 h %L2 min</translation>
        </message>
        <message>
            <source>%1/%2 rows</source>
            <translation>%L1/%L2 lignes</translation>
        </message>
        <message>
            <source> (%1 %)</source>
            <translation> (%1 %)</translation>
        </message>
        <message>
            <source>, %1 rows/s</source>
            <translation>, %L1 lignes/s</translation>
        </message>
        <message>
            <source>, %1 left</source>
            <translation>, reste %1</translation>
        </message>
        <message>
            <source>%1/%2 MB</source>
            <translation>%1/%2 Mo</translation>
        </message>
        <message>
            <source>, %1 MB/s</source>
            <translation>, %1 Mo/s</translation>
        </message>
    </context>
    <context>
        <name>RequestBudget</name>
        <message>
            <source>The run stopped: today's requests could not be counted in %1 (%2), so the limit set in the preferences (MaxRequestsPerDay) could not be kept.</source>
            <translation>Le traitement s'est arrêté : les requêtes du jour n'ont pas pu être comptées dans %1 (%2), la limite fixée dans les préférences (MaxRequestsPerDay) ne pouvait donc pas être respectée.</translation>
        </message>
        <message>
            <source>The run stopped at the limit of 1 request a day set in the preferences (MaxRequestsPerDay).</source>
            <translation>Le traitement s'est arrêté à la limite d'une requête par jour fixée dans les préférences (MaxRequestsPerDay).</translation>
        </message>
        <message>
            <source>The run stopped at the limit of 1 request a run set in the preferences (MaxRequestsPerRun).</source>
            <translation>Le traitement s'est arrêté à la limite d'une requête par traitement fixée dans les préférences (MaxRequestsPerRun).</translation>
        </message>
        <message>
            <source>The run stopped at the limit of %L1 requests a day set in the preferences (MaxRequestsPerDay).</source>
            <translation>Le traitement s'est arrêté à la limite de %L1 requêtes par jour fixée dans les préférences (MaxRequestsPerDay).</translation>
        </message>
        <message>
            <source>The run stopped at the limit of %L1 requests a run set in the preferences (MaxRequestsPerRun).</source>
            <translation>Le traitement s'est arrêté à la limite de %L1 requêtes par traitement fixée dans les préférences (MaxRequestsPerRun).</translation>
        </message>
    </context>
    <context>
        <name>RowPanel</name>
        <message>
            <source>Row panel</source>
            <translation>Volet de ligne</translation>
        </message>
        <message>
            <source>Select one row to see it here.</source>
            <translation>Sélectionnez une ligne pour la voir ici.</translation>
        </message>
        <message>
            <source>Row #%1: %2</source>
            <translation>Ligne n°%1 : %2</translation>
        </message>
        <message>
            <source>Asked for: %1</source>
            <translation>Demandé : %1</translation>
        </message>
        <message>
            <source>Coordinates: %1, %2</source>
            <translation>Coordonnées : %1, %2</translation>
        </message>
        <message>
            <source>No outcome: the row was not fetched, and the answer store keeps no answer for it.</source>
            <translation>Aucun résultat : la ligne n'a pas été demandée, et le cache des réponses ne garde aucune réponse pour elle.</translation>
        </message>
    </context>
    <context>
        <name>RowRanges</name>
        <message>
            <source>"%1" is not a row number (from 1) or a range of them such as 1-20.</source>
            <translation>« %1 » n'est ni un numéro de ligne (à partir de 1) ni une plage comme 1-20.</translation>
        </message>
        <message>
            <source>The range "%1" runs backwards.</source>
            <translation>La plage « %1 » est à l'envers.</translation>
        </message>
    </context>
    <context>
        <name>SortableListbox</name>
        <message>
            <source>Tabelle sortieren...</source>
            <translation>Trier le tableau...</translation>
        </message>
    </context>
    <context>
        <name>SpreadsheetListReader</name>
        <message>
            <source>It is no spreadsheet that can be read.</source>
            <translation>Ce n'est pas un classeur lisible.</translation>
        </message>
    </context>
    <context>
        <name>StatusBarWindow</name>
        <message>
            <source>Status</source>
            <translation>État</translation>
        </message>
    </context>
    <context>
        <name>StoreCommand</name>
        <message>
            <source>"%1" is no store: name an SQLite file or a postgresql:// URI.</source>
            <translation>« %1 » n'est pas un cache des réponses : indiquez un fichier SQLite ou une URI postgresql://.</translation>
        </message>
        <message>
            <source>The answer store %1 could not be read.</source>
            <translation>Le cache des réponses %1 n'a pas pu être lu.</translation>
        </message>
        <message>
            <source>%L1 answers copied</source>
            <translation>%L1 réponses copiées</translation>
        </message>
        <message>
            <source>%L1 answer copied from %2 to %3.</source>
            <translation>%L1 réponse copiée de %2 vers %3.</translation>
        </message>
        <message>
            <source>%L1 answers copied from %2 to %3.</source>
            <translation>%L1 réponses copiées de %2 vers %3.</translation>
        </message>
        <message>
            <source>(none)</source>
            <translation>(aucun)</translation>
        </message>
        <message>
            <source>Store: %1
Schema version: %2
Answers: %3
By outcome: %4
By service: %5
By hand: %6
Oldest: %7</source>
            <translation>Cache : %1
Version du schéma : %2
Réponses : %3
Par résultat : %4
Par service : %5
À la main : %6
La plus ancienne : %7</translation>
        </message>
        <message>
            <source>Moves answers between answer stores, or tells what one holds. A store is the path of an SQLite file or a PostgreSQL URI (postgresql://user@host:5432/database), as the AnswerStore preference takes it; its password comes from ~/.pgpass or PGPASSWORD.
  copy FROM TO  copy every answer of FROM into TO (a hand answer wins over a service's)
  info STORE    the store's schema version and its counts</source>
            <translation>Copie les réponses d'un cache des réponses à un autre, ou dit ce qu'il contient. Un cache est le chemin d'un fichier SQLite ou une URI PostgreSQL (postgresql://utilisateur@hôte:5432/base), comme la préférence AnswerStore la prend ; son mot de passe vient de ~/.pgpass ou de PGPASSWORD.
  copy FROM TO  copier chaque réponse de FROM dans TO (une réponse saisie à la main l'emporte sur celle d'un service)
  info STORE    la version du schéma et les comptes du cache</translation>
        </message>
        <message>
            <source>Tell nothing of the progress.</source>
            <translation>N'afficher aucune progression.</translation>
        </message>
        <message>
            <source>copy or info.</source>
            <translation>copy ou info.</translation>
        </message>
        <message>
            <source>Use "store copy FROM TO" or "store info STORE".</source>
            <translation>Utilisez « store copy FROM TO » ou « store info STORE ».</translation>
        </message>
    </context>
    <context>
        <name>TableFiles</name>
        <message>
            <source>standard output</source>
            <translation>sortie standard</translation>
        </message>
        <message>
            <source>%1 cannot be written: %2</source>
            <translation>%1 ne peut pas être écrit : %2</translation>
        </message>
        <message>
            <source>%1 was not written: %2</source>
            <translation>%1 n'a pas été écrit : %2</translation>
        </message>
        <message>
            <source>%1: %2 of the rows have no usable coordinates and were left out.</source>
            <translation>%1 : %2 des lignes n'ont pas de coordonnées utilisables et ont été omises.</translation>
        </message>
        <message>
            <source>The list may be in Windows Latin-1 or in Mac Roman: give --encoding windows-1252 or --encoding macintosh.</source>
            <translation>La liste est peut-être en Windows Latin-1 ou en Mac Roman : indiquez --encoding windows-1252 ou --encoding macintosh.</translation>
        </message>
    </context>
    <context>
        <name>UserPreferences</name>
        <message>
            <source>%1 is not a file and was not read; the defaults apply.</source>
            <translation>%1 n'est pas un fichier et n'a pas été lu ; les valeurs par défaut s'appliquent.</translation>
        </message>
        <message>
            <source>%1 could not be read (%2); the defaults apply.</source>
            <translation>%1 n'a pas pu être lu (%2) ; les valeurs par défaut s'appliquent.</translation>
        </message>
        <message>
            <source>%1 was not read (%2); the defaults apply.</source>
            <translation>%1 n'a pas été lu (%2) ; les valeurs par défaut s'appliquent.</translation>
        </message>
    </context>
    <context>
        <name>WarnWindow</name>
        <message>
            <source>%1 - Warning</source>
            <translation>%1 - Avertissement</translation>
        </message>
    </context>
</TS>
