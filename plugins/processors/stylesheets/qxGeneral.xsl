<?xml version="1.0" encoding="UTF-8"?>
<!-- Matrix and data-set blocks as HTML 4: name and label, a header of the column (or variable)
     names, one row per matrix row with its label first and the values right-aligned, each in
     its colour when it has one; the variable labels when the block asks for them. A value never
     wraps: a page narrower than the table scrolls rather than break "-9.646667" over two lines. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="US-ASCII" indent="no"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/*">
    <xsl:apply-templates select="*[local-name()='Matrix']"/>
  </xsl:template>

  <xsl:template match="*[local-name()='Matrix']">
    <xsl:variable name="data" select="*[local-name()='Data']"/>
    <xsl:variable name="vars" select="$data/*[local-name()='Variables']/*[local-name()='Variable']"/>
    <p>
      <b><xsl:value-of select="@Name"/></b>
      <xsl:if test="@Label != ''">: <xsl:value-of select="@Label"/></xsl:if>
    </p>
    <xsl:if test="@PrintDescVars = '1' and $vars">
      <table border="1" cellspacing="0" cellpadding="3">
        <tr bgcolor="#E8E8E8"><th>Vari&#225;vel</th><th>R&#243;tulo</th></tr>
        <xsl:for-each select="$vars">
          <tr>
            <td><xsl:value-of select="*[local-name()='Name']"/></td>
            <td><xsl:value-of select="*[local-name()='Label']"/></td>
          </tr>
        </xsl:for-each>
      </table>
      <br/>
    </xsl:if>
    <table border="1" cellspacing="0" cellpadding="3">
      <tr bgcolor="#E8E8E8">
        <th>&#160;</th>
        <xsl:for-each select="$data/*[local-name()='Cols']/*[local-name()='Col'] | $vars/*[local-name()='Name']">
          <th><xsl:value-of select="."/></th>
        </xsl:for-each>
      </tr>
      <xsl:for-each select="$data/*[local-name()='row']">
        <tr>
          <td><b><xsl:value-of select="@Label"/></b></td>
          <xsl:for-each select="*[local-name()='e']">
            <td align="right" style="white-space:nowrap">
              <xsl:choose>
                <xsl:when test="@cor"><font color="{@cor}"><xsl:value-of select="."/></font></xsl:when>
                <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
              </xsl:choose>
            </td>
          </xsl:for-each>
        </tr>
      </xsl:for-each>
    </table>
    <br/>
  </xsl:template>
</xsl:stylesheet>
