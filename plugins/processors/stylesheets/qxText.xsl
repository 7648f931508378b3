<?xml version="1.0" encoding="UTF-8"?>
<!-- Text-style blocks of the output documents as HTML 4: one fragment per block (no html or
     body element), plain ASCII with character references. Elements are matched by local name,
     since each writer declares the block's namespace with its own description. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="US-ASCII" indent="no"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/*">
    <xsl:apply-templates select="*"/>
  </xsl:template>

  <!-- <center Size="n">text</center>, or a title between <center> and </center> -->
  <xsl:template match="*[local-name()='center']">
    <div align="center">
      <xsl:choose>
        <xsl:when test="@Size">
          <font size="{@Size}"><xsl:apply-templates/></font>
        </xsl:when>
        <xsl:otherwise><xsl:apply-templates/></xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <xsl:template match="*[starts-with(local-name(), 'title')]">
    <xsl:variable name="level" select="substring-after(local-name(), 'title')"/>
    <xsl:choose>
      <xsl:when test="$level = '1'"><h1><xsl:apply-templates/></h1></xsl:when>
      <xsl:when test="$level = '2'"><h2><xsl:apply-templates/></h2></xsl:when>
      <xsl:when test="$level = '3'"><h3><xsl:apply-templates/></h3></xsl:when>
      <xsl:when test="$level = '4'"><h4><xsl:apply-templates/></h4></xsl:when>
      <xsl:when test="$level = '5'"><h5><xsl:apply-templates/></h5></xsl:when>
      <xsl:otherwise><h6><xsl:apply-templates/></h6></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="*[local-name()='warning']">
    <p><font color="#C00000"><b><xsl:apply-templates/></b></font></p>
  </xsl:template>

  <xsl:template match="*[local-name()='text']">
    <p><xsl:apply-templates/></p>
  </xsl:template>

  <!-- <table border="b" align="left|right|center"> with <headers> and <row> children -->
  <xsl:template match="*[local-name()='table']">
    <table cellspacing="0" cellpadding="3">
      <xsl:attribute name="border">
        <xsl:choose>
          <xsl:when test="@border"><xsl:value-of select="@border"/></xsl:when>
          <xsl:otherwise>0</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:if test="@align"><xsl:attribute name="align"><xsl:value-of select="@align"/></xsl:attribute></xsl:if>
      <xsl:apply-templates select="*"/>
    </table>
    <br/>
  </xsl:template>

  <xsl:template match="*[local-name()='headers']">
    <tr bgcolor="#E8E8E8">
      <xsl:for-each select="*[local-name()='header']">
        <th><xsl:apply-templates/></th>
      </xsl:for-each>
    </tr>
  </xsl:template>

  <xsl:template match="*[local-name()='row']">
    <tr><xsl:apply-templates select="*"/></tr>
  </xsl:template>

  <xsl:template match="*[local-name()='cell']">
    <td>
      <xsl:call-template name="number-nowrap"/>
      <xsl:choose>
        <xsl:when test="@bold and @bold != '0'"><b><xsl:apply-templates/></b></xsl:when>
        <xsl:otherwise><xsl:apply-templates/></xsl:otherwise>
      </xsl:choose>
    </td>
  </xsl:template>

  <!-- <legend title="..."> with <item color="#RRGGBB">text</item>: a colour square per item -->
  <xsl:template match="*[local-name()='legend']">
    <xsl:if test="@title != ''">
      <p><b><xsl:value-of select="@title"/></b></p>
    </xsl:if>
    <table border="0" cellspacing="2" cellpadding="1">
      <xsl:for-each select="*[local-name()='item']">
        <tr>
          <td width="14" bgcolor="{@color}">&#160;&#160;</td>
          <td><xsl:apply-templates/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <!-- <PropertyValue property="p" value="v" propPercent="30%" border="0"/> -->
  <xsl:template match="*[local-name()='PropertyValue']">
    <table width="100%" cellspacing="0" cellpadding="2">
      <xsl:attribute name="border">
        <xsl:choose>
          <xsl:when test="@border"><xsl:value-of select="@border"/></xsl:when>
          <xsl:otherwise>0</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <tr>
        <td>
          <xsl:if test="@propPercent"><xsl:attribute name="width"><xsl:value-of select="@propPercent"/></xsl:attribute></xsl:if>
          <b><xsl:value-of select="@property"/></b>
        </td>
        <td>
          <xsl:call-template name="number-nowrap">
            <xsl:with-param name="text" select="normalize-space(@value)"/>
          </xsl:call-template>
          <xsl:value-of select="@value"/>
        </td>
      </tr>
    </table>
  </xsl:template>

  <!-- The style of a cell whose text is a number (digits, sign, point, exponent): kept on one
       line, so that a narrow page never breaks "-9.646667" over two. Other texts wrap as usual. -->
  <xsl:template name="number-nowrap">
    <xsl:param name="text" select="normalize-space(.)"/>
    <xsl:if test="$text != '' and translate($text, '0123456789.+-Ee', '') = '' and translate($text, '.+-Ee', '') != ''">
      <xsl:attribute name="style">white-space:nowrap</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*[local-name()='link']">
    <a href="{@ref}"><xsl:apply-templates/></a>
  </xsl:template>

  <xsl:template match="*[local-name()='NewLine']">
    <br/>
  </xsl:template>

  <!-- Elements of no known kind show their text. -->
  <xsl:template match="*">
    <xsl:apply-templates/>
  </xsl:template>
</xsl:stylesheet>
