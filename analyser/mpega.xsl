<?xml version="1.0" encoding="UTF-8"?>
<!-- The MP3 analysis page: turns the stream checker's XML report into HTML. Captions come from
     labeling.xsl beside this file (written in the active language at start-up); a caption it lacks
     falls back to the English text given here. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:variable name="labels" select="document('labeling.xsl')/xsl:stylesheet/xsl:variable"/>

  <xsl:template name="label">
    <xsl:param name="id"/>
    <xsl:param name="default"/>
    <xsl:variable name="text" select="string($labels[@name = $id])"/>
    <xsl:choose>
      <xsl:when test="$text != ''"><xsl:value-of select="$text"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$default"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One caption and value row. -->
  <xsl:template name="row">
    <xsl:param name="caption"/>
    <xsl:param name="value"/>
    <tr><td class="bc" width="200"><xsl:copy-of select="$caption"/></td><td class="nc"><xsl:value-of select="$value"/></td></tr>
  </xsl:template>

  <xsl:template name="yesno">
    <xsl:param name="flag"/>
    <xsl:choose>
      <xsl:when test="$flag = '1'">
        <xsl:call-template name="label"><xsl:with-param name="id">T_039</xsl:with-param><xsl:with-param name="default">Yes</xsl:with-param></xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="label"><xsl:with-param name="id">T_040</xsl:with-param><xsl:with-param name="default">No</xsl:with-param></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="head">
    <xsl:param name="id"/>
    <xsl:param name="default"/>
    <div class="clsTableHead"><xsl:call-template name="label"><xsl:with-param name="id" select="$id"/><xsl:with-param name="default" select="$default"/></xsl:call-template></div>
  </xsl:template>

  <xsl:template match="/Analysis">
    <html>
      <head>
        <meta http-equiv="content-type" content="text/html; charset=utf-8"/>
        <title>MPEG Analyser</title>
        <style type="text/css">
          .pgtitle { font-family: Tahoma, Arial, Helvetica; font-size: 20pt; color: #888BA3; }
          .clsTableHead { font-family: Tahoma; font-weight: bold; font-size: 10pt; color: white; background-color: #6699cc; margin-top: 10px; }
          .bc { font-family: Tahoma, Verdana, Arial; font-size: 8pt; font-weight: bold; color: #225588; }
          .bad { color: #882229; font-weight: bold; }
          .nc { font-family: Tahoma, Verdana, Arial; font-size: 8pt; color: black; padding-left: 8px; padding-right: 8px; }
          .bar { background-color: #6699cc; height: 8px; }
          table, td { font-family: Tahoma, Verdana, Arial; font-size: 8pt; color: black; }
        </style>
        <script type="text/javascript">var FullFilename = '<xsl:value-of select="Overview/FullFilename/@value"/>';</script>
      </head>
      <body bgcolor="#FFFFFF">
        <div class="pgtitle"><xsl:call-template name="label"><xsl:with-param name="id">T_001</xsl:with-param><xsl:with-param name="default">MP3 Analysis Report</xsl:with-param></xsl:call-template></div>
        <xsl:apply-templates select="Summary"/>
        <xsl:apply-templates select="Overview"/>
        <xsl:apply-templates select="MPEGOverview"/>
        <xsl:apply-templates select="MPEGHeader"/>
        <xsl:apply-templates select="MPEGSyncErrors"/>
        <xsl:apply-templates select="lame-tag | xing-tag | vbri-tag"/>
        <xsl:apply-templates select="BitrateDistribution"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Overview">
    <xsl:call-template name="head"><xsl:with-param name="id">T_002</xsl:with-param><xsl:with-param name="default">Overview</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_003</xsl:with-param><xsl:with-param name="default">File name</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="Filename/@value"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_004</xsl:with-param><xsl:with-param name="default">Folder</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="Path/@value"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_005</xsl:with-param><xsl:with-param name="default">File size</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="Filesize/@value"/></xsl:call-template>
      <xsl:for-each select="ID3v1 | ID3v2 | L3v2 | APE2">
        <tr><td class="bc"><xsl:value-of select="name()"/></td>
          <td class="nc"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="@value"/></xsl:call-template>
            <xsl:if test="@value = '1'"> (<xsl:value-of select="@size"/> bytes)</xsl:if></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="MPEGOverview">
    <xsl:call-template name="head"><xsl:with-param name="id">T_007</xsl:with-param><xsl:with-param name="default">MPEG stream</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:for-each select="*">
        <xsl:variable name="id">
          <xsl:choose>
            <xsl:when test="name() = 'Start'">T_008</xsl:when>
            <xsl:when test="name() = 'End'">T_009</xsl:when>
            <xsl:when test="name() = 'Size'">T_010</xsl:when>
            <xsl:when test="name() = 'Length'">T_011</xsl:when>
            <xsl:when test="name() = 'Bitrate'">T_012</xsl:when>
            <xsl:when test="name() = 'TotalFrames'">T_013</xsl:when>
            <xsl:when test="name() = 'Version'">T_014</xsl:when>
            <xsl:when test="name() = 'Layer'">T_015</xsl:when>
            <xsl:when test="name() = 'Channels'">T_016</xsl:when>
            <xsl:when test="name() = 'Emphasis'">T_018</xsl:when>
            <xsl:when test="name() = 'Encoder'">T_019</xsl:when>
          </xsl:choose>
        </xsl:variable>
        <tr><td class="bc" width="200"><xsl:call-template name="label"><xsl:with-param name="id" select="$id"/><xsl:with-param name="default" select="name()"/></xsl:call-template></td>
          <td class="nc">
            <xsl:choose>
              <xsl:when test="name() = 'VBR'"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="@value"/></xsl:call-template></xsl:when>
              <xsl:otherwise><xsl:value-of select="@value"/></xsl:otherwise>
            </xsl:choose>
          </td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="MPEGHeader">
    <xsl:call-template name="head"><xsl:with-param name="id">T_042</xsl:with-param><xsl:with-param name="default">First frame header</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_021</xsl:with-param><xsl:with-param name="default">Position</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="FirstSync/@value"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_013</xsl:with-param><xsl:with-param name="default">Frames</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="NumberOfSyncs/@value"/></xsl:call-template>
      <tr><td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_043</xsl:with-param><xsl:with-param name="default">Complete file</xsl:with-param></xsl:call-template></td>
        <td class="nc"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="CompleteFile/@value"/></xsl:call-template></td></tr>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_036</xsl:with-param><xsl:with-param name="default">Leading bytes</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="BadLeadingData/@value"/></xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="MPEGSyncErrors">
    <xsl:call-template name="head"><xsl:with-param name="id">T_020</xsl:with-param><xsl:with-param name="default">Synchronization errors</xsl:with-param></xsl:call-template>
    <xsl:choose>
      <xsl:when test="not(MPEGSyncError)">
        <p class="nc"><xsl:call-template name="label"><xsl:with-param name="id">T_025</xsl:with-param><xsl:with-param name="default">No synchronization errors were found.</xsl:with-param></xsl:call-template></p>
      </xsl:when>
      <xsl:otherwise>
        <table border="0" cellspacing="1" cellpadding="1" width="100%">
          <tr>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_024</xsl:with-param><xsl:with-param name="default">Severity</xsl:with-param></xsl:call-template></td>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_021</xsl:with-param><xsl:with-param name="default">Position</xsl:with-param></xsl:call-template></td>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_022</xsl:with-param><xsl:with-param name="default">Frame</xsl:with-param></xsl:call-template></td>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_023</xsl:with-param><xsl:with-param name="default">Time</xsl:with-param></xsl:call-template></td>
            <td class="bc">s</td>
          </tr>
          <xsl:for-each select="MPEGSyncError">
            <tr class="sync-{@score}">
              <td class="nc"><xsl:value-of select="@score"/></td>
              <td class="nc"><xsl:value-of select="Position"/></td>
              <td class="nc"><xsl:value-of select="SyncNo"/></td>
              <td class="nc"><xsl:value-of select="Time"/></td>
              <td class="nc"><xsl:value-of select="TimeInSeconds"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The LAME, Xing and VBRI sections: every field as it stands. -->
  <xsl:template match="lame-tag | xing-tag | vbri-tag">
    <xsl:variable name="id">
      <xsl:choose>
        <xsl:when test="name() = 'lame-tag'">T_026</xsl:when>
        <xsl:when test="name() = 'xing-tag'">T_027</xsl:when>
        <xsl:otherwise>T_028</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:call-template name="head"><xsl:with-param name="id" select="$id"/><xsl:with-param name="default" select="name()"/></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:for-each select="*">
        <tr><td class="bc" width="200"><xsl:value-of select="name()"/></td>
          <td class="nc"><xsl:value-of select="@value"/><xsl:if test="@is-abr"> (is-abr <xsl:value-of select="@is-abr"/>)</xsl:if></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="BitrateDistribution">
    <xsl:call-template name="head"><xsl:with-param name="id">T_029</xsl:with-param><xsl:with-param name="default">Bitrate distribution</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_044</xsl:with-param><xsl:with-param name="default">Calculated bitrate</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="@CalculatedBitrate"/></xsl:call-template>
      <tr>
        <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_012</xsl:with-param><xsl:with-param name="default">Bitrate</xsl:with-param></xsl:call-template></td>
        <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_030</xsl:with-param><xsl:with-param name="default">Count</xsl:with-param></xsl:call-template></td>
        <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_031</xsl:with-param><xsl:with-param name="default">Percent</xsl:with-param></xsl:call-template></td>
        <td></td>
      </tr>
      <xsl:for-each select="Items/Item">
        <tr>
          <td class="nc"><xsl:value-of select="Bitrate/@value"/></td>
          <td class="nc"><xsl:value-of select="Count/@value"/></td>
          <td class="nc"><xsl:value-of select="Percent/@value"/></td>
          <td width="50%"><div class="bar" style="width: {round(Percent/@value)}%"></div></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Summary">
    <xsl:call-template name="head"><xsl:with-param name="id">T_032</xsl:with-param><xsl:with-param name="default">Summary</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:for-each select="*">
        <xsl:variable name="id">
          <xsl:choose>
            <xsl:when test="name() = 'MPEGErrors'">T_033</xsl:when>
            <xsl:when test="name() = 'BadVBR'">T_034</xsl:when>
            <xsl:when test="name() = 'BadVBRHeader'">T_035</xsl:when>
            <xsl:when test="name() = 'LeadingBytes'">T_036</xsl:when>
            <xsl:when test="name() = 'BadAPIC'">T_037</xsl:when>
            <xsl:when test="name() = 'NullFile'">T_038</xsl:when>
          </xsl:choose>
        </xsl:variable>
        <tr>
          <td class="bc" width="200"><xsl:call-template name="label"><xsl:with-param name="id" select="$id"/><xsl:with-param name="default" select="name()"/></xsl:call-template></td>
          <td class="nc">
            <xsl:if test="@value != '0'"><xsl:attribute name="class">nc bad</xsl:attribute></xsl:if>
            <xsl:value-of select="@value"/>
          </td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
